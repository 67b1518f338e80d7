#include "engine/TextFieldReader.h"

#include "engine/Values.h"
#include "engine/Windows1252.h"

#include <QRegularExpression>
#include <cmath>

TextFieldReader::TextFieldReader(QByteArray windows1252) : bytes_(std::move(windows1252)) {}

TextFieldReader::TextFieldReader(const QString& text) : bytes_(windows1252::encode(text)) {}

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

QString decoded(const char* data, qsizetype size)
{
    return windows1252::decode(QByteArray::fromRawData(data, size));
}
} // namespace

bool TextFieldReader::atEnd() const
{
    for (qsizetype i = pos_; i < bytes_.size(); ++i)
        if (!isBlank(bytes_[i]) && !isLineEnd(bytes_[i]))
            return false;
    return true;
}

bool TextFieldReader::readText(QString& field, FileError& error)
{
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    // A line end left over from the previous field belongs to that field's separator.
    while (pos_ < size && (isBlank(data[pos_]) || isLineEnd(data[pos_])))
        ++pos_;
    if (pos_ >= size) {
        error = FileError::pastEndOfFile();
        return false;
    }
    if (data[pos_] == '"') {
        // The closing quote is found first, so the field is decoded once at its full length.
        const qsizetype start = ++pos_;
        bool doubled = false;
        while (pos_ < size) {
            if (data[pos_] != '"') {
                ++pos_;
            } else if (pos_ + 1 < size && data[pos_ + 1] == '"') {
                doubled = true;
                pos_ += 2;
            } else {
                break;
            }
        }
        field = decoded(data + start, pos_ - start);
        if (doubled)
            field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (pos_ < size)
            ++pos_; // the closing quote
        // Anything between the closing quote and the separator is not part of the field.
        while (pos_ < size && data[pos_] != ',' && !isLineEnd(data[pos_]))
            ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < size && data[pos_] != ',' && !isLineEnd(data[pos_]))
            ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(data[end - 1]))
            --end;
        field = decoded(data + start, end - start);
    }
    if (pos_ < size && data[pos_] == ',')
        ++pos_;
    else if (pos_ < size && data[pos_] == '\r')
        pos_ += (pos_ + 1 < size && data[pos_ + 1] == '\n') ? 2 : 1;
    else if (pos_ < size && data[pos_] == '\n')
        ++pos_;
    return true;
}

bool TextFieldReader::readDouble(double& value, FileError& error)
{
    QString field;
    if (!readText(field, error))
        return false;
    const QString trimmed = field.trimmed();
    if (trimmed.isEmpty()) {
        value = 0;
        return true;
    }
    // The whole field must read as a number: "12abc" is not one.
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?$|^&[Hh][0-9A-Fa-f]+$|^&[Oo][0-7]+$)"));
    if (!number.match(trimmed).hasMatch()) {
        error = FileError::typeMismatch();
        return false;
    }
    value = values::numericValue(trimmed);
    if (!std::isfinite(value) || std::fabs(value) >= 1.7976931348623157e308) {
        error = FileError::overflow();
        return false;
    }
    return true;
}

bool TextFieldReader::readInteger(std::int16_t& value, FileError& error)
{
    double number = 0;
    if (!readDouble(number, error))
        return false;
    const auto integer = values::toInteger(number);
    if (!integer) {
        error = FileError::overflow();
        return false;
    }
    value = *integer;
    return true;
}
