#include "platform/ListingPrinter.h"

#include "platform/DialogService.h"
#include "platform/PrintDocument.h"
#include "platform/Printer.h"

#include <memory>

namespace {

// The copies of one print, each a job of its own, sent one after the other: the next goes once the
// one before has gone out, and a failed one ends the print.
void printCopies(Printer& printer, std::shared_ptr<const PrintDocument> document, int copiesLeft)
{
    if (copiesLeft <= 0)
        return;
    printer.printOnChosen(*document, [&printer, document, copiesLeft](bool printed) {
        if (printed)
            printCopies(printer, document, copiesLeft - 1);
    });
}

} // namespace

ListingPrinter::ListingPrinter(Printer& printer, DialogService& dialogs)
    : printer_(printer), dialogs_(dialogs)
{
}

void ListingPrinter::printWithDialog(PrintDocument document, const QString& pdfName)
{
    if (!printer_.hasPrinter()) {
        offerPdf(std::move(document), pdfName);
        return;
    }
    const int copies = printer_.choosePrinter();
    printCopies(printer_, std::make_shared<const PrintDocument>(std::move(document)), copies);
}

void ListingPrinter::printOnDefault(PrintDocument document, const QString& pdfName)
{
    if (!printer_.hasPrinter()) {
        offerPdf(std::move(document), pdfName);
        return;
    }
    printer_.printOnDefault(std::move(document), nullptr);
}

void ListingPrinter::offerPdf(PrintDocument document, const QString& pdfName)
{
    if (!dialogs_.askYesNo(QString::fromLatin1(kNoPrinterQuestion)))
        return;
    const QString path =
        dialogs_.saveFileName(QString::fromLatin1(kPdfFilter), QString::fromLatin1(kPdfExtension), pdfName);
    if (path.isEmpty())
        return;
    // The dialog service outlives every window; the message may come after the window has closed.
    DialogService& dialogs = dialogs_;
    printer_.printToPdf(std::move(document), path, [&dialogs, path](bool written) {
        if (!written)
            dialogs.message(QString::fromLatin1(kPdfFailed) + path);
    });
}

QString ListingPrinter::pdfName(const QString& name, const QString& listing)
{
    QString base = name.trimmed();
    base.replace(QLatin1Char('/'), QLatin1Char('-')); // a name, not a path
    return (base.isEmpty() ? listing : base + QStringLiteral(" - ") + listing) + QStringLiteral(".pdf");
}
