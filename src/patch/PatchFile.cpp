#include "patch/PatchFile.h"

#include "engine/ReadBudget.h"
#include "engine/TextFieldReader.h"
#include "engine/TextFieldWriter.h"

namespace patch_file {

// A row beyond its texts: its place in the rows read (with room to grow) and in the listing.
constexpr qint64 kRowCost = 4 * qint64(sizeof(PatchRow)) + 32;

bool parse(const QByteArray& bytes, PatchFileContent& content, FileError& error)
{
    ReadBudget budget(bytes.size());
    TextFieldReader reader(bytes);
    PatchFileContent read;
    if (!reader.readText(read.name, error) || !reader.readText(read.date, error))
        return false;
    while (!reader.atEnd()) {
        PatchRow row;
        if (!reader.readText(row.dmxText, error) || !reader.readText(row.faderText, error))
            return false;
        if (!budget.take(kRowCost + ReadBudget::textCost(row.dmxText) +
                         ReadBudget::textCost(row.faderText))) {
            error = FileError::outOfMemory();
            return false;
        }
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
