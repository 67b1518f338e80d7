#include "patch/SoftPatch.h"

#include "engine/Console.h"
#include "engine/FileStore.h"
#include "engine/ValueEdit.h"
#include "engine/RollingBackups.h"
#include "engine/UnsavedChanges.h"
#include "engine/Values.h"
#include "patch/PatchEntry.h"
#include "patch/PatchFile.h"
#include "platform/DialogService.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
const QString kFilter = QStringLiteral("Patch Files (*.patch)|*.patch|All Files (*.*)|*.*");
const QString kExtension = QStringLiteral("patch");

void orderByDmxChannel(std::vector<PatchRow>& rows)
{
    std::vector<std::pair<double, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double value = values::numericValue(rows[i].dmxText);
        keys.emplace_back(std::isnan(value) ? 0.0 : value, i);
    }
    // Rows with the same DMX value keep the order the file gave them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PatchRow> ordered;
    ordered.reserve(rows.size());
    for (const auto& key : keys)
        ordered.push_back(std::move(rows[key.second]));
    rows = std::move(ordered);
}
} // namespace

SoftPatch::SoftPatch(Console& console, DialogService& dialogs, SavedAtText savedAt)
    : console_(console), dialogs_(dialogs), savedAt_(savedAt ? std::move(savedAt) : &localDateTimeText),
      history_(console.patchChanged)
{
    // A listing filled afresh (a load, Default Patch, start-up) has no edits behind it.
    connect(&listing_, &QAbstractItemModel::modelReset, &history_, &EditHistory::clear);
}

QString SoftPatch::localDateTimeText()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // The long time format may carry the time zone; a saved patch only needs the wall-clock time.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(now.time(), timeFormat.trimmed());
}

void SoftPatch::askToSaveChanges()
{
    if (console_.patchChanged && dialogs_.askYesNo(QStringLiteral("Save changes first?")))
        savePatch();
}

bool SoftPatch::failLoad(const QString& path, const FileError& error)
{
    dialogs_.message(QStringLiteral("Can't load patch file: ") + path + QStringLiteral(" Error: ") +
                     values::paddedForm(error.number) + error.description);
    return false;
}

void SoftPatch::setLabels(const QString& name, const QString& date)
{
    nameLabel_ = name;
    dateLabel_ = date;
    emit labelsChanged();
}

bool SoftPatch::settleUnsavedChanges()
{
    return ::settleUnsavedChanges(dialogs_, console_.patchChanged, QStringLiteral("Save changes first?"),
                                  [this] { savePatch(); });
}

bool SoftPatch::loadPatch(const QString& path)
{
    askToSaveChanges();
    return readPatch(path);
}

bool SoftPatch::restorePatch(const QString& copy, const QString& patchFile)
{
    if (!readPatch(copy))
        return false;
    console_.patchFile = patchFile;
    console_.patchChanged = true;
    return true;
}

bool SoftPatch::readPatch(const QString& path)
{
    QByteArray bytes;
    FileError error;
    if (!file_store::readBytes(path, bytes, error))
        return failLoad(path, error);
    PatchFileContent content;
    if (!patch_file::parse(bytes, content, error))
        return failLoad(path, error);
    // The table takes one entry from each of the first 512 rows; a shorter file is refused whole
    // rather than leaving a table that the listing no longer shows.
    if (content.rows.size() < std::size_t(PatchListing::kDefaultRows))
        return failLoad(path, FileError::pastEndOfFile());

    orderByDmxChannel(content.rows);
    // Every entry is worked out before anything changes: a fader number too large for an entry
    // refuses the file whole.
    std::array<int, Console::kSlots + 1> entries{};
    for (int i = 1; i <= Console::kSlots; ++i) {
        const auto entry = patch_entry::entryOf(content.rows[std::size_t(i - 1)].faderText);
        if (!entry)
            return failLoad(path, FileError::overflow());
        entries[std::size_t(i)] = *entry;
    }
    listing_.replaceRows(std::move(content.rows));
    console_.patchName = content.name;
    setLabels(content.name, content.date);
    for (int i = 1; i <= Console::kSlots; ++i)
        console_.patch[std::size_t(i)] = entries[std::size_t(i)];
    console_.patchFile = path;
    console_.patchChanged = false;
    return true;
}

QByteArray SoftPatch::fileBytes() const
{
    return patch_file::serialize(nameLabel_, savedAt_(), listing_.allRows());
}

bool SoftPatch::savePatchFile(const QString& path)
{
    const QByteArray bytes = fileBytes();
    // The file this save replaces joins the backups first; the save then only renames over it.
    const RollingBackups::Kept kept = backups_ ? backups_->keep(path) : RollingBackups::Kept{};
    QString reason;
    if (!file_store::saveAtomically(path, bytes, reason)) {
        RollingBackups::undo(kept);
        dialogs_.message(QStringLiteral("Can't save patch file: ") + path + QStringLiteral(" Error: ") + reason);
        return false;
    }
    if (!kept.error.isEmpty())
        dialogs_.message(QStringLiteral("The patch is saved, but the version it replaced could not be kept in ") +
                         backups_->folderFor(path) + QStringLiteral(": ") + kept.error);
    console_.patchChanged = false;
    history_.markClean();
    console_.patchFile = path;
    return true;
}

void SoftPatch::savePatch()
{
    const QString name =
        dialogs_.prompt(QStringLiteral("Name of Patch:"), QStringLiteral("Patch Name"), console_.patchName);
    setLabels(name, dateLabel_);
    const QString path = dialogs_.saveFileName(kFilter, kExtension, nameLabel_);
    // A cancelled dialog writes nothing and leaves the patch marked as it was.
    if (path.isEmpty())
        return;
    if (savePatchFile(path))
        console_.patchName = nameLabel_;
}

void SoftPatch::openPatch()
{
    // Asked once, before the file is chosen; a Cancel, or a save that did not happen, ends it.
    if (!settleUnsavedChanges())
        return;
    const QString path = dialogs_.openFileName(kFilter, kExtension);
    if (path.isEmpty())
        return;
    console_.patchName = path;
    readPatch(path);
}

void SoftPatch::defaultPatch()
{
    if (!settleUnsavedChanges())
        return;
    listing_.labelPatchGrid();
    console_.resetPatch();
    console_.patchName = QStringLiteral("defaultPatch");
    setLabels(console_.patchName, dateLabel_);
    console_.patchFile.clear();
}

void SoftPatch::resetToOneToOne()
{
    listing_.labelPatchGrid();
    console_.resetPatch();
    setLabels(nameLabel_, QString());
}

void SoftPatch::showPatchName() { setLabels(console_.patchName, dateLabel_); }

void SoftPatch::setFaderText(int listingRow, const QString& text)
{
    if (listingRow < 1 || listingRow > listing_.rows())
        return;
    const QString before = listing_.row(listingRow).faderText;
    putFaderText(listingRow, text);
    if (before == text)
        return;
    auto put = [this, listingRow](const QString& restored) {
        putFaderText(listingRow, restored);
        emit rowRestored(listingRow, restored);
    };
    // Typing into one row is one step until the operator moves to another row.
    history_.record(std::make_unique<ValueEdit<QString>>(
        QStringLiteral("Fader Number of DMX Channel ") + listing_.row(listingRow).dmxText, before, text, put,
        QStringLiteral("row %1").arg(listingRow)));
}

void SoftPatch::putFaderText(int listingRow, const QString& text)
{
    listing_.setFaderText(listingRow, text);
    if (listingRow <= Console::kSlots)
        console_.patch[std::size_t(listingRow)] = patch_entry::fromFaderText(text);
}
