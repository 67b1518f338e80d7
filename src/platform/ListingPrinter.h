#pragma once

#include <QString>

class DialogService;
class PrintDocument;
class Printer;

// Sends a printed listing to the printer. On a computer without a printer it offers to save the
// listing as a PDF file instead, so that a print command never ends without a word.
//
// The questions come at once; the jobs themselves go out in the background (see Printer), and a PDF
// that could not be written is reported when its job has ended. The document is the listing as it
// stood at the command: what changes in the show afterwards does not reach this print.
class ListingPrinter {
public:
    static constexpr const char* kNoPrinterQuestion =
        "There is no printer set up on this computer. Save the listing as a PDF file instead?";
    static constexpr const char* kPdfFilter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
    static constexpr const char* kPdfExtension = "pdf";
    static constexpr const char* kPdfFailed = "Can't save PDF file: ";

    ListingPrinter(Printer& printer, DialogService& dialogs);

    // The printer dialog, then one job per copy. Cancel ends it without a word, and so does a job
    // that fails: the copies already sent stay sent.
    void printWithDialog(PrintDocument document, const QString& pdfName);
    // One job on the default printer, without a dialog; a failed job ends it without a word.
    void printOnDefault(PrintDocument document, const QString& pdfName);

    // The PDF file name proposed for a listing of a named show or patch: "<name> - <listing>.pdf",
    // or "<listing>.pdf" without a name.
    static QString pdfName(const QString& name, const QString& listing);

private:
    void offerPdf(PrintDocument document, const QString& pdfName);

    Printer& printer_;
    DialogService& dialogs_;
};
