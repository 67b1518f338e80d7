#include "patch/PatchFile.h"

#include "engine/TextFieldReader.h"
#include "engine/TextFieldWriter.h"

namespace patch_file {

bool parse(const QString& text, PatchFileContent& content, FileError& error)
{
    TextFieldReader reader(text);
    PatchFileContent read;
    if (!reader.readText(read.name, error) || !reader.readText(read.date, error))
        return false;
    while (!reader.atEnd()) {
        PatchRow row;
        if (!reader.readText(row.dmxText, error) || !reader.readText(row.faderText, error))
            return false;
        read.rows.push_back(std::move(row));
    }
    content = std::move(read);
    return true;
}

QByteArray serialize(const QString& name, const QString& savedAt, const std::vector<PatchRow>& rows)
{
    TextFieldWriter writer;
    writer.text(name).comma().text(savedAt).lineEnd();
    for (const PatchRow& row : rows)
        writer.text(row.dmxText).comma().text(row.faderText).comma();
    return writer.bytes();
}

} // namespace patch_file
