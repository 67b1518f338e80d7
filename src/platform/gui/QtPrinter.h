#pragma once

#include "platform/Printer.h"

#include <memory>

class QPrinter;

// The system's printers through Qt's print support (CUPS on Linux), and PDF files.
class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    bool hasPrinter() override;
    int choosePrinter() override;
    bool printOnChosen(const PrintDocument& document) override;
    bool printOnDefault(const PrintDocument& document) override;
    bool printToPdf(const PrintDocument& document, const QString& path) override;

private:
    std::unique_ptr<QPrinter> chosen_;
};
