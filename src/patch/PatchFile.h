#pragma once

#include "engine/FileError.h"
#include "patch/PatchRow.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What a patch file holds: the patch's name, the date and time it was saved, and the listing rows
// in the order the file gives them.
struct PatchFileContent {
    QString name;
    QString date;
    std::vector<PatchRow> rows;
};

// The patch file format: a header line of two quoted fields (name, date and time) ended by CR LF,
// then one line of quoted fields, DMX channel and fader number for every row, each field followed by
// a comma and no line break at the end.
namespace patch_file {

// Reads the header and the pairs until the end of the file's bytes (Windows-1252). Error 62 when
// the header or a pair is cut short; error 7 when the rows would take more memory than a ReadBudget
// of the file allows (a file of millions of empty fields).
bool parse(const QByteArray& bytes, PatchFileContent& content, FileError& error);

// The bytes of a patch file (Windows-1252).
QByteArray serialize(const QString& name, const QString& savedAt, const std::vector<PatchRow>& rows);

} // namespace patch_file
