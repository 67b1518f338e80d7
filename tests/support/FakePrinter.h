#pragma once

#include "platform/PrintDocument.h"
#include "platform/Printer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A printer that keeps every job it is given. Without a printer (the default) the console has to
// offer a PDF file instead; the dialog answers the number of copies scripted (0: cancelled).
// A job ends at once unless holdJobs is set: then each end waits for endHeldJobs(), as a job
// that is still being laid out would.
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
    void printOnChosen(PrintDocument document, Finished finished) override
    {
        record(QStringLiteral("chosen"), std::move(document), std::move(finished));
    }
    void printOnDefault(PrintDocument document, Finished finished) override
    {
        record(QStringLiteral("default"), std::move(document), std::move(finished));
    }
    void printToPdf(PrintDocument document, const QString& path, Finished finished) override
    {
        record(path, std::move(document), std::move(finished));
    }

    // Ends the held jobs (and any their ends start) in order.
    void endHeldJobs()
    {
        while (!held.empty()) {
            const std::function<void()> end = std::move(held.front());
            held.erase(held.begin());
            end();
        }
    }

    bool printerPresent = false;
    int copiesChosen = 1;
    int failAfterJobs = -1; // jobs that succeed before every further job fails; -1: none fail
    bool holdJobs = false;
    int dialogs = 0;
    std::vector<Job> jobs;                   // the jobs that were accepted
    std::vector<std::function<void()>> held; // ends not yet reported

private:
    void record(const QString& destination, PrintDocument document, Finished finished)
    {
        const bool printed = failAfterJobs < 0 || int(jobs.size()) < failAfterJobs;
        if (printed)
            jobs.push_back(Job{destination, std::move(document)});
        std::function<void()> end = [finished = std::move(finished), printed] {
            if (finished)
                finished(printed);
        };
        if (holdJobs)
            held.push_back(std::move(end));
        else
            end();
    }
};
