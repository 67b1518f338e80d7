#pragma once

#include "platform/PrintDocument.h"
#include "platform/Printer.h"

#include <QEventLoop>
#include <QString>
#include <optional>

// Writes a document as a PDF file and waits, running the event loop, until its job has ended.
// True when the file was written.
inline bool printToPdfAndWait(Printer& printer, PrintDocument document, const QString& path)
{
    std::optional<bool> written;
    QEventLoop loop;
    printer.printToPdf(std::move(document), path, [&](bool ok) {
        written = ok;
        loop.quit();
    });
    if (!written)
        loop.exec();
    return *written;
}
