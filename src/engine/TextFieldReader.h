#pragma once

#include "engine/FileError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Reads the comma-separated fields of a show or patch file. Commas and line ends both separate
// fields; blanks before a field are skipped; a quoted field runs to its closing quote (a doubled
// quote inside stands for one quote) and loses its quotes; an unquoted field runs to the next
// comma or line end and loses trailing blanks. Every read that fails returns a FileError.
//
// The reader works on the file's bytes (Windows-1252) and decodes each field as it is read, so a
// large file is held once, in its bytes, and never also as a whole decoded text.
class TextFieldReader {
public:
    explicit TextFieldReader(QByteArray windows1252);
    // The same fields from a text, as the file's code page holds it.
    explicit TextFieldReader(const QString& text);

    // True when nothing but blanks and line ends is left.
    bool atEnd() const;

    // The next field as text (error 62 past the end).
    bool readText(QString& field, FileError& error);
    // The next field as a number: error 13 when it is not a number.
    bool readDouble(double& value, FileError& error);
    // A 16-bit Integer field: the number rounded to nearest; error 6 when it does not fit.
    bool readInteger(std::int16_t& value, FileError& error);

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};
