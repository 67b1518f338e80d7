#pragma once

#include <QByteArray>
#include <QString>

// Writes the comma-separated fields of a show or patch file: texts between double quotes (an inner
// quote doubled, so it reads back whole), numbers bare with "." and no zero before the point,
// CR LF line ends, the Windows-1252 code page.
class TextFieldWriter {
public:
    TextFieldWriter& text(const QString& value);
    TextFieldWriter& number(double value);
    TextFieldWriter& comma();
    TextFieldWriter& lineEnd();
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
