#pragma once

#include "platform/PrintDocument.h"

#include <QString>
#include <functional>

// The system's printers. Each print is one job; nothing here shows a message.
//
// A job is laid out and sent in the background, so that a long listing never holds the window
// thread (which also runs the fades): the print calls return at once with the document handed over
// whole, and `finished` follows later on the caller's thread with the job's result. Jobs run in the
// order they were given.
class Printer {
public:
    // True when the job went out (for a PDF: the file was written).
    using Finished = std::function<void(bool printed)>;

    virtual ~Printer() = default;

    // True when the system has a printer to print on.
    virtual bool hasPrinter() = 0;
    // The printer dialog: the operator picks the printer for printOnChosen and the number of
    // copies. Returns the copies, or 0 when the dialog was cancelled.
    virtual int choosePrinter() = 0;
    // One job (one copy) on the printer picked in the dialog.
    virtual void printOnChosen(PrintDocument document, Finished finished) = 0;
    // One job on the system's default printer.
    virtual void printOnDefault(PrintDocument document, Finished finished) = 0;
    // The document written as a PDF file.
    virtual void printToPdf(PrintDocument document, const QString& path, Finished finished) = 0;
};
