#include "platform/ListingPrinter.h"

#include "platform/DialogService.h"
#include "platform/PrintDocument.h"
#include "platform/Printer.h"

ListingPrinter::ListingPrinter(Printer& printer, DialogService& dialogs)
    : printer_(printer), dialogs_(dialogs)
{
}

void ListingPrinter::printWithDialog(const PrintDocument& document, const QString& pdfName)
{
    if (!printer_.hasPrinter()) {
        offerPdf(document, pdfName);
        return;
    }
    const int copies = printer_.choosePrinter();
    for (int copy = 0; copy < copies; ++copy)
        if (!printer_.printOnChosen(document))
            return;
}

void ListingPrinter::printOnDefault(const PrintDocument& document, const QString& pdfName)
{
    if (!printer_.hasPrinter()) {
        offerPdf(document, pdfName);
        return;
    }
    printer_.printOnDefault(document);
}

void ListingPrinter::offerPdf(const PrintDocument& document, const QString& pdfName)
{
    if (!dialogs_.askYesNo(QString::fromLatin1(kNoPrinterQuestion)))
        return;
    const QString path =
        dialogs_.saveFileName(QString::fromLatin1(kPdfFilter), QString::fromLatin1(kPdfExtension), pdfName);
    if (path.isEmpty())
        return;
    if (!printer_.printToPdf(document, path))
        dialogs_.message(QString::fromLatin1(kPdfFailed) + path);
}

QString ListingPrinter::pdfName(const QString& name, const QString& listing)
{
    QString base = name.trimmed();
    base.replace(QLatin1Char('/'), QLatin1Char('-')); // a name, not a path
    return (base.isEmpty() ? listing : base + QStringLiteral(" - ") + listing) + QStringLiteral(".pdf");
}
