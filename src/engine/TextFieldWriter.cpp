#include "engine/TextFieldWriter.h"

#include "engine/Values.h"
#include "engine/Windows1252.h"

TextFieldWriter& TextFieldWriter::text(const QString& value)
{
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    bytes_.append('"').append(windows1252::encode(quoted)).append('"');
    return *this;
}

TextFieldWriter& TextFieldWriter::number(double value)
{
    bytes_.append(values::paddedForm(value).trimmed().toLatin1());
    return *this;
}

TextFieldWriter& TextFieldWriter::comma()
{
    bytes_.append(',');
    return *this;
}

TextFieldWriter& TextFieldWriter::lineEnd()
{
    bytes_.append("\r\n");
    return *this;
}
