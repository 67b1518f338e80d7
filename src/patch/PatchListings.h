#pragma once

#include "platform/PrintDocument.h"

#include <QString>
#include <QStringList>
#include <vector>

class PatchListing;

// The printed patch listings, one job: first a page listing every DMX channel with its fader in
// seven columns, then the faders 1..channels, each with the DMX channels it feeds, 80 faders a
// page under a page head with the page number. Headings print in a sans font, tables in a
// fixed-pitch one.
//
// The fader listing takes each row's fader as the patch in force does (rounded first), so the sheet
// shows what the console sends. Texts longer than their field are printed whole.
class PatchListings {
public:
    static constexpr const char* kHeadingFont = "Verdana";
    static constexpr const char* kTableFont = "Courier New";
    static constexpr int kDmxChannels = 512;
    static constexpr int kBodyLines = 80;
    static constexpr int kColumns = 7;
    static constexpr int kFadersPerPage = 80;

    PatchListings(const PatchListing& listing, QString caption, QString patchName, int channels);
    // The one-letter kind marks of faders 1..channels (index 0 unused; "" for a Dimmer): each
    // follows its fader's number, in the blank after it.
    void setMarks(std::vector<QString> marks) { marks_ = std::move(marks); }

    // The page listing by DMX channel: its heading lines and the 80 body lines.
    QStringList dmxPageLines() const;
    // One body line of that page (1..80).
    QString dmxBodyLine(int line) const;
    // The head of page p of the listing by fader.
    QStringList faderPageHead(int page) const;
    // The DMX channels fader f feeds, each followed by a blank (fader 0: the unfed ones).
    std::vector<QString> faderDmxLists() const;
    // Both listings with their fonts and page breaks.
    PrintDocument document() const;

    // The file name proposed when the listings are saved as a PDF.
    QString pdfName() const;

private:
    void addFaderPageHead(PrintDocument& document, int page) const;

    const PatchListing& listing_;
    QString caption_;
    QString patchName_;
    int channels_;
    std::vector<QString> marks_;
    QString markOf(int fader) const;
};
