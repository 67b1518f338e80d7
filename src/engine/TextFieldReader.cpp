#include "engine/TextFieldReader.h"

#include "engine/Values.h"

#include <QRegularExpression>
#include <cmath>

TextFieldReader::TextFieldReader(QString text) : text_(std::move(text)) {}

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
} // namespace

void TextFieldReader::skipBlanks()
{
    while (pos_ < text_.size() && isBlank(text_[pos_]))
        ++pos_;
}

bool TextFieldReader::atEnd() const
{
    for (qsizetype i = pos_; i < text_.size(); ++i)
        if (!isBlank(text_[i]) && !isLineEnd(text_[i]))
            return false;
    return true;
}

bool TextFieldReader::readText(QString& field, FileError& error)
{
    // A line end left over from the previous field belongs to that field's separator.
    while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_])))
        ++pos_;
    if (pos_ >= text_.size()) {
        error = FileError::pastEndOfFile();
        return false;
    }
    field.clear();
    if (text_[pos_] == u'"') {
        ++pos_;
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_++];
            if (c != u'"') {
                field.append(c);
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == u'"') {
                field.append(u'"');
                ++pos_;
                continue;
            }
            break;
        }
        // Anything between the closing quote and the separator is not part of the field.
        while (pos_ < text_.size() && text_[pos_] != u',' && !isLineEnd(text_[pos_]))
            ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != u',' && !isLineEnd(text_[pos_]))
            ++pos_;
        field = text_.mid(start, pos_ - start);
        while (!field.isEmpty() && isBlank(field.back()))
            field.chop(1);
    }
    if (pos_ < text_.size() && text_[pos_] == u',')
        ++pos_;
    else if (pos_ < text_.size() && text_[pos_] == u'\r')
        pos_ += (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n') ? 2 : 1;
    else if (pos_ < text_.size() && text_[pos_] == u'\n')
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
