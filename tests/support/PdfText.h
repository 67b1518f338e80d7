#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF's pages as pdftotext lays it out, each line with its blanks collapsed and
// empty lines left out.
inline QList<QStringList> pdfPages(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    for (const QString& page : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f')) {
        QStringList lines;
        for (const QString& line : page.split('\n'))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        pages << lines;
    }
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

// The lines of a document as pdfPages reads them back: blanks collapsed, empty lines left out.
inline QStringList collapsed(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (!line.simplified().isEmpty())
            out << line.simplified();
    return out;
}
