#include "platform/gui/QtPrinter.h"

#include "platform/gui/PrintDocumentPainter.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace {
constexpr double kPdfMarginMm = 15;
} // namespace

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() = default;

bool QtPrinter::hasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

int QtPrinter::choosePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Every copy is a job of its own, so each job prints one. A file holds a single copy: more
    // jobs would only write it again.
    const int copies = printer->outputFileName().isEmpty() ? std::max(1, printer->copyCount()) : 1;
    printer->setCopyCount(1);
    chosen_ = std::move(printer);
    return copies;
}

bool QtPrinter::printOnChosen(const PrintDocument& document)
{
    return chosen_ && PrintDocumentPainter::paint(document, *chosen_);
}

bool QtPrinter::printOnDefault(const PrintDocument& document)
{
    QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty())
            return false;
        target = printers.first();
    }
    QPrinter printer(target, QPrinter::HighResolution);
    return PrintDocumentPainter::paint(document, printer);
}

bool QtPrinter::printToPdf(const PrintDocument& document, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                           QPageLayout::Millimeter);
    return PrintDocumentPainter::paint(document, printer);
}
