#pragma once

#include <QString>

class PrintDocument;

// The system's printers. Each print is one job; nothing here shows a message.
class Printer {
public:
    virtual ~Printer() = default;

    // True when the system has a printer to print on.
    virtual bool hasPrinter() = 0;
    // The printer dialog: the operator picks the printer for printOnChosen and the number of
    // copies. Returns the copies, or 0 when the dialog was cancelled.
    virtual int choosePrinter() = 0;
    // One job (one copy) on the printer picked in the dialog. False when the job failed.
    virtual bool printOnChosen(const PrintDocument& document) = 0;
    // One job on the system's default printer. False when the job failed.
    virtual bool printOnDefault(const PrintDocument& document) = 0;
    // The document written as a PDF file. False when the file could not be written.
    virtual bool printToPdf(const PrintDocument& document, const QString& path) = 0;
};
