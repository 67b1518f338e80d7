#include "submasters/SubmasterBank.h"

#include "engine/Console.h"
#include "engine/ValueEdit.h"
#include "engine/Values.h"
#include "platform/DialogService.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kLastTableIndex = Console::kSubmasterCapacity - 1;
constexpr int kFewestSubmasters = 8;

// A scroller shows 0..255; a stored level outside 0..255 puts it at the nearest end.
int scrollerOfLevel(int level)
{
    return std::clamp(255 - level, 0, 255);
}

// The submaster number as the prompts write it: a blank before it, so two stand after the text.
QString promptNumber(int sub)
{
    return values::paddedForm(sub + 1);
}

} // namespace

SubmasterBank::SubmasterBank(Console& console, DialogService& dialogs) : console_(console), dialogs_(dialogs)
{
    connect(&console_, &Console::showLoaded, this, &SubmasterBank::showLoadedTables);
}

// ---- Window build and layout ----------------------------------------------------------------

void SubmasterBank::buildColumns(double screenWidthTwips)
{
    const double fit = std::isfinite(screenWidthTwips) ? std::floor(screenWidthTwips / kColumnPitch) : 0.0;
    const int beyondFirst = int(std::clamp(fit, 0.0, double(kMaxCreatedBeyondFirst)));
    pageOffset_ = 0;
    columns_.assign(std::size_t(beyondFirst) + 1, Column{});
    flashSaved_.assign(columns_.size(), 0);
    flashing_.assign(columns_.size(), 0);
    for (int c = 0; c < columnCount(); ++c)
        fillColumn(c, c);
    // Column 0 stands on the window from the start; the others wait for the layout to show them.
    columns_[0].shown = true;
    emit layoutChanged();
}

void SubmasterBank::layout(double windowWidthTwips)
{
    windowWidth_ = std::isfinite(windowWidthTwips) ? std::max(windowWidthTwips, double(kMinWindowWidth))
                                                   : double(kMinWindowWidth);
    subsPerPage_ = int(std::min(std::floor((windowWidth_ - kTabMargin) / kColumnPitch), 1e6));

    // One tab per page; the tables end at index 300, so no page starts beyond it.
    const int inUse = std::min(console_.numSubmasters, Console::kSubmasterCapacity);
    tabs_.clear();
    for (int first = 1; first <= inUse; first += subsPerPage_) {
        const int last = std::min(first + subsPerPage_ - 1, inUse);
        tabs_.push_back({values::wholeNumber(first) + QStringLiteral("-") + values::wholeNumber(last),
                         QStringLiteral("T") + values::wholeNumber(first)});
    }
    // The first tab comes selected: the first page, even when there is no tab to show it.
    endFlashes();
    currentTab_ = tabs_.empty() ? -1 : 0;
    pageOffset_ = 0;
    for (int c = 0; c < columnCount(); ++c) {
        fillColumn(c, c);
        columns_[std::size_t(c)].shown = c < subsPerPage_ && c < console_.numSubmasters;
    }
    caption_ = values::paddedForm(console_.numSubmasters) + QStringLiteral(" Submasters");
    emit layoutChanged();
}

// A show load replaces the tables: the pages are laid out anew for its count and every column
// shows the new show's submaster, on the page shown before when the new count still has it. A
// flash held across the load lets go without giving the old show's level back.
void SubmasterBank::showLoadedTables()
{
    if (columns_.empty())
        return; // no window yet: building one fills its columns from the tables
    std::fill(flashing_.begin(), flashing_.end(), 0);
    if (windowWidth_ <= 0) { // built, not laid out yet
        for (int c = 0; c < columnCount(); ++c)
            fillColumn(c, c);
        emit pageChanged();
        return;
    }
    const QString shownPage = currentTab_ >= 0 ? tabs_[std::size_t(currentTab_)].key : QString();
    layout(windowWidth_);
    for (int t = 1; t < int(tabs_.size()); ++t)
        if (tabs_[std::size_t(t)].key == shownPage)
            selectTab(t);
}

void SubmasterBank::selectTab(int index)
{
    if (index < 0 || index >= int(tabs_.size()))
        return;
    currentTab_ = index;
    selectPage(tabs_[std::size_t(index)].key);
}

void SubmasterBank::selectPage(const QString& key)
{
    const double first = values::numericValue(QStringView(key).mid(std::min<qsizetype>(1, key.size())));
    endFlashes();
    pageOffset_ = std::isnan(first) ? 0 : int(std::clamp(first - 1, 0.0, double(kLastTableIndex + 1)));
    for (int t = 0; t < int(tabs_.size()); ++t)
        if (tabs_[std::size_t(t)].key == key)
            currentTab_ = t;
    for (int c = 0; c < columnCount(); ++c) {
        const int s = pageOffset_ + c;
        if (s > kLastTableIndex) {
            columns_[std::size_t(c)].shown = false;
            continue;
        }
        fillColumn(c, s);
        columns_[std::size_t(c)].shown = s < console_.numSubmasters;
    }
    emit pageChanged();
}

void SubmasterBank::fillColumn(int column, int sub)
{
    Column& col = columns_[std::size_t(column)];
    const auto s = std::size_t(sub);
    col.label = console_.subLabel[s];
    col.scene = values::plainForm(console_.subCue[s]);
    col.level = values::wholeNumber(console_.subLevel[s]);
    col.flashCaption = values::wholeNumber(sub + 1);
    col.scroller = scrollerOfLevel(console_.subLevel[s]);
    col.independent = console_.subIndependent[s];
    col.ltp = console_.subLTP[s];
}

int SubmasterBank::submasterInUse(int column) const
{
    if (column < 0 || column >= columnCount())
        return -1;
    const int s = pageOffset_ + column;
    return s < console_.numSubmasters && s <= kLastTableIndex ? s : -1;
}

// ---- Levels ---------------------------------------------------------------------------------

void SubmasterBank::setScrollerValue(int column, int value)
{
    const int s = submasterInUse(column);
    if (s < 0)
        return;
    const int v = std::clamp(value, 0, 255);
    // The level a column shows can be stale (a show loaded since the page was drawn) or beyond
    // what a scroller shows (a stored 300): a set that asks for another level still takes effect.
    if (v == columns_[std::size_t(column)].scroller && console_.subLevel[std::size_t(s)] == 255 - v)
        return;
    applyScrollerValue(column, v);
    console_.subLevel[std::size_t(s)] = 255 - v;
    console_.updateLevels();
    emit columnChanged(column);
}

void SubmasterBank::applyScrollerValue(int column, int value)
{
    Column& col = columns_[std::size_t(column)];
    col.scroller = value;
    col.level = values::wholeNumber(255 - value);
}

bool SubmasterBank::setSubmasterLevel(int sub, int level)
{
    if (sub < 0 || sub >= std::min(console_.numSubmasters, kLastTableIndex + 1))
        return false;
    const int l = std::clamp(level, 0, 255);
    console_.subLevel[std::size_t(sub)] = l;
    const int column = sub - pageOffset_;
    if (submasterInUse(column) == sub) {
        applyScrollerValue(column, 255 - l);
        emit columnChanged(column);
    }
    return true;
}

int SubmasterBank::scrollerValue(int column) const
{
    return column >= 0 && column < columnCount() ? columns_[std::size_t(column)].scroller : -1;
}

void SubmasterBank::setAllLevels(int level)
{
    for (int j = 0; j < Console::kMaxSubmasters; ++j)
        console_.subLevel[std::size_t(j)] = level;
    // Every column follows, and so does a submaster in use above 256 that a column shows.
    for (int c = 0; c < columnCount(); ++c) {
        applyScrollerValue(c, 255 - level);
        if (const int s = submasterInUse(c); s >= 0)
            console_.subLevel[std::size_t(s)] = level;
    }
    // One mix for the whole bank: the output has every level at once.
    console_.updateLevels();
    emit pageChanged();
}

void SubmasterBank::flashDown(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const auto c = std::size_t(column);
    // The release gives back the level in force, whatever the column last showed.
    if (!flashing_[c]) {
        const int s = submasterInUse(column);
        flashSaved_[c] = s >= 0 ? scrollerOfLevel(console_.subLevel[std::size_t(s)]) : columns_[c].scroller;
    }
    flashing_[c] = 1;
    setScrollerValue(column, kFullValue);
}

// A flash still held when the page changes ends there, on its own submaster: its release would
// otherwise give the saved level to the submaster the column shows next.
void SubmasterBank::endFlashes()
{
    for (int c = 0; c < columnCount(); ++c)
        flashUp(c);
}

void SubmasterBank::flashUp(int column, bool otherButtonsHeld)
{
    // A release whose press this column did not see restores nothing.
    if (column < 0 || column >= columnCount() || !flashing_[std::size_t(column)] || otherButtonsHeld)
        return;
    flashing_[std::size_t(column)] = 0;
    setScrollerValue(column, flashSaved_[std::size_t(column)]);
}

// ---- Settings of a column's submaster ---------------------------------------------------------

void SubmasterBank::setIndependent(int column, int value)
{
    if (setCheckBox(column, value, console_.subIndependent, &Column::independent))
        console_.updateLevels();
}

void SubmasterBank::setLtp(int column, int value)
{
    // The mixer does not read LTP: no mixer run.
    setCheckBox(column, value, console_.subLTP, &Column::ltp);
}

bool SubmasterBank::setCheckBox(int column, int value, std::array<int, Console::kSubmasterCapacity>& table,
                                int Column::*shown)
{
    const int s = submasterInUse(column);
    if (s < 0)
        return false;
    const SubmasterSettings before = settingsOf(s);
    table[std::size_t(s)] = value;
    columns_[std::size_t(column)].*shown = value;
    emit columnChanged(column);
    recordSettings(s, before,
                   (&table == &console_.subLTP ? QStringLiteral("LTP of Submaster ")
                                               : QStringLiteral("Independent of Submaster ")) +
                       QString::number(s + 1));
    return true;
}

void SubmasterBank::changeLabel(int column)
{
    const int s = submasterInUse(column);
    if (s < 0)
        return;
    const QString answer =
        dialogs_.prompt(QStringLiteral("Enter new label for submaster ") + promptNumber(s),
                        QStringLiteral("Label Submaster"), columns_[std::size_t(column)].label);
    // The page cannot change under a modal prompt, but a rebuilt window may have fewer columns.
    if (answer.isEmpty() || column >= columnCount())
        return;
    const SubmasterSettings before = settingsOf(s);
    columns_[std::size_t(column)].label = answer;
    console_.subLabel[std::size_t(s)] = answer;
    emit columnChanged(column);
    recordSettings(s, before, QStringLiteral("Label of Submaster ") + QString::number(s + 1));
}

void SubmasterBank::changeScene(int column)
{
    const int s = submasterInUse(column);
    if (s < 0)
        return;
    QString answer =
        dialogs_
            .prompt(QStringLiteral("Enter new scene for submaster ") + promptNumber(s),
                    QStringLiteral("Assign Scene to Submaster"), columns_[std::size_t(column)].scene)
            .trimmed();
    if (answer.isEmpty() || column >= columnCount())
        return;
    // Finding the cue makes its row the cue table's current row.
    CueTable& table = console_.cueTable();
    const int row = table.findCueRow(answer);
    if (row <= 0) {
        // Nothing is assigned: the column goes on showing the cue the submaster has, and the
        // operator learns why the typed one was not taken.
        dialogs_.message(QStringLiteral("Cue ") + answer +
                         QStringLiteral(" does not exist: nothing was assigned to submaster ") +
                         values::wholeNumber(s + 1));
        return;
    }
    const SubmasterSettings before = settingsOf(s);
    columns_[std::size_t(column)].scene = answer;
    console_.subCue[std::size_t(s)] = values::numericValue(answer);
    table.copyLevelsToSubmaster(row, s);
    emit columnChanged(column);
    recordSettings(s, before, QStringLiteral("Scene of Submaster ") + QString::number(s + 1));
}

void SubmasterBank::askNumberOfSubmasters()
{
    const QString answer =
        dialogs_.prompt(QStringLiteral("Number of Submasters"), QStringLiteral("Number of Submaster"),
                        values::paddedForm(console_.numSubmasters));
    if (!answer.isEmpty()) {
        const int before = console_.numSubmasters;
        const double n = values::floorOf(values::numericValue(answer));
        if (n >= kFewestSubmasters && n <= Console::kMaxSubmasters && int(n) != before) {
            console_.numSubmasters = int(n);
            console_.showHistory().record(std::make_unique<ValueEdit<int>>(
                QStringLiteral("Number of Submasters"), before, int(n), [this](int count) { restoreCount(count); }));
        } else {
            console_.showChanged = true; // as any answer does, though the count stays
        }
    }
    layout(windowWidth_);
}

SubmasterSettings SubmasterBank::settingsOf(int sub) const
{
    const auto s = std::size_t(sub);
    SubmasterSettings settings{console_.subLabel[s], console_.subCue[s], {}, console_.subIndependent[s],
                               console_.subLTP[s]};
    settings.channelLevels.reserve(std::size_t(console_.numChannels()));
    for (int c = 0; c < console_.numChannels(); ++c)
        settings.channelLevels.push_back(std::as_const(console_).subChannelLevel(c, sub));
    return settings;
}

void SubmasterBank::recordSettings(int sub, const SubmasterSettings& before, const QString& text)
{
    SubmasterSettings after = settingsOf(sub);
    if (after == before) {
        console_.showChanged = true; // the operator's answer changed nothing: marked all the same
        return;
    }
    console_.showHistory().record(std::make_unique<ValueEdit<SubmasterSettings>>(
        text, before, std::move(after), [this, sub](const SubmasterSettings& settings) { restoreSettings(sub, settings); }));
}

void SubmasterBank::restoreSettings(int sub, const SubmasterSettings& settings)
{
    if (sub < 0 || sub >= Console::kSubmasterCapacity)
        return;
    const auto s = std::size_t(sub);
    console_.subLabel[s] = settings.label;
    console_.subCue[s] = settings.cue;
    console_.subIndependent[s] = settings.independent;
    console_.subLTP[s] = settings.ltp;
    const int channels = std::min(console_.numChannels(), int(settings.channelLevels.size()));
    for (int c = 0; c < channels; ++c)
        console_.subChannelLevel(c, sub) = settings.channelLevels[std::size_t(c)];
    const int column = sub - pageOffset_;
    if (column >= 0 && column < columnCount()) {
        fillColumn(column, sub);
        emit columnChanged(column);
    }
    console_.updateLevels();
}

void SubmasterBank::restoreCount(int count)
{
    console_.numSubmasters = count;
    layout(windowWidth_);
    console_.updateLevels();
}
