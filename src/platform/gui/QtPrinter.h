#pragma once

#include "platform/JobThread.h"
#include "platform/Printer.h"

#include <memory>

class QPrinter;

// The system's printers through Qt's print support (CUPS on Linux), and PDF files. The printer is
// set up on the caller's thread; the pages are laid out and sent on a thread of this printer's own.
class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    bool hasPrinter() override;
    int choosePrinter() override;
    void printOnChosen(PrintDocument document, Finished finished) override;
    void printOnDefault(PrintDocument document, Finished finished) override;
    void printToPdf(PrintDocument document, const QString& path, Finished finished) override;

    // Jobs given whose end has not been reported yet.
    int jobsInProgress() const { return jobs_.pending(); }

private:
    void paintLater(std::shared_ptr<QPrinter> printer, PrintDocument document, Finished finished);

    std::shared_ptr<QPrinter> chosen_; // the dialog's choice; jobs still running keep theirs
    JobThread jobs_;                   // last: its end waits for the jobs before the rest goes
};
