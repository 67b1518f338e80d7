#pragma once

#include "platform/PrintDocument.h"
#include "platform/Printer.h"

#include <QString>
#include <QStringList>
#include <vector>

// A printer that keeps every job it is given. Without a printer (the default) the console has to
// offer a PDF file instead; the dialog answers the number of copies scripted (0: cancelled).
class FakePrinter : public Printer {
public:
    struct Job {
        QString destination; // "chosen", "default" or the PDF path
        PrintDocument document;
    };

    bool hasPrinter() override { return printerPresent; }
    int choosePrinter() override
    {
        ++dialogs;
        return copiesChosen;
    }
    bool printOnChosen(const PrintDocument& document) override
    {
        return record(QStringLiteral("chosen"), document);
    }
    bool printOnDefault(const PrintDocument& document) override
    {
        return record(QStringLiteral("default"), document);
    }
    bool printToPdf(const PrintDocument& document, const QString& path) override
    {
        return record(path, document);
    }

    bool printerPresent = false;
    int copiesChosen = 1;
    int failAfterJobs = -1; // jobs that succeed before every further job fails; -1: none fail
    int dialogs = 0;
    std::vector<Job> jobs; // the jobs that were accepted

private:
    bool record(const QString& destination, const PrintDocument& document)
    {
        if (failAfterJobs >= 0 && int(jobs.size()) >= failAfterJobs)
            return false;
        jobs.push_back(Job{destination, document});
        return true;
    }
};
