#pragma once

#include "engine/FileError.h"
#include "engine/ReadBudget.h"
#include "engine/ShowContent.h"
#include "engine/TextFieldReader.h"

// Reads the fields of a show file into a ShowContent: the header first (so that a show too large
// for the console can be refused before the rest is read), then the body. Either read stops at
// the first field that is missing, not a number where one must be, or too large for its field, and
// once what it has read would take more memory than its ReadBudget (error 7).
class ShowFileReader {
public:
    // The file's bytes (Windows-1252).
    explicit ShowFileReader(QByteArray bytes);

    // Header: the first field, then name, date, channel count, submaster count and patch file
    // (current format) or name, date and channel count (older format).
    bool readHeader(ShowContent& show, FileError& error);
    // Labels, submasters and cues. An older show (or a current one naming no submaster count)
    // reads a submaster block of `submastersInUse` entries, the count the console has.
    bool readBody(ShowContent& show, int submastersInUse, FileError& error);

private:
    bool readSubmaster(ShowContent::Submaster& sub, FileError& error);
    bool readCue(QString number, int channels, CueTable::Row& row, FileError& error);

    bool takeFromBudget(qint64 bytes, FileError& error);

    ReadBudget budget_;
    TextFieldReader fields_;
};
