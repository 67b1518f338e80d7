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

QtPrinter::QtPrinter()
{
    // Qt's print support sets itself up on first use (the printer plugin, the print system), which
    // takes tens of milliseconds: better here, as the console starts, than at a print during a fade.
    QPrinter warmUp(QPrinter::HighResolution);
}

QtPrinter::~QtPrinter() = default;

bool QtPrinter::hasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

int QtPrinter::choosePrinter()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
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

// QPainter on a QPrinter may work on another thread as long as only that thread paints on it; the
// fonts and the document are the job's own.
void QtPrinter::paintLater(std::shared_ptr<QPrinter> printer, PrintDocument document, Finished finished)
{
    jobs_.post(
        [printer = std::move(printer), document = std::move(document)] {
            return printer && PrintDocumentPainter::paint(document, *printer);
        },
        std::move(finished));
}

void QtPrinter::printOnChosen(PrintDocument document, Finished finished)
{
    paintLater(chosen_, std::move(document), std::move(finished));
}

void QtPrinter::printOnDefault(PrintDocument document, Finished finished)
{
    QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (!printers.isEmpty())
            target = printers.first();
    }
    auto printer = target.isNull() ? nullptr : std::make_shared<QPrinter>(target, QPrinter::HighResolution);
    if (printer && document.landscape())
        printer->setPageOrientation(QPageLayout::Landscape);
    paintLater(std::move(printer), std::move(document), std::move(finished));
}

void QtPrinter::printToPdf(PrintDocument document, const QString& path, Finished finished)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    if (document.landscape())
        printer->setPageOrientation(QPageLayout::Landscape);
    printer->setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                            QPageLayout::Millimeter);
    paintLater(std::move(printer), std::move(document), std::move(finished));
}
