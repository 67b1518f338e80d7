/*
 * Turns the operator's plan edits into undoable steps. Each public method works out the symbol
 * places or the picture before and after the edit and builds a step holding both. If the two are
 * equal, the step is dropped. Otherwise the step's redo applies the change, and the step is then
 * recorded in the history and sealed. Later undo and redo write the kept state straight into the
 * plan and run the `changed` callback, which each step holds its own copy of. Places are
 * optionals, so a step can send a symbol back to the default rows.
 */
#include "plan/PlanEditor.h"

#include "engine/EditHistory.h"
#include "engine/EditStep.h"
#include "engine/StagePlan.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

using Places = std::map<int, std::optional<QPointF>>;

// Symbols moved: their places before and after (nullopt: in the default rows).
class PlanPlacesStep : public EditStep {
public:
    // Undo and redo touch only the channels that are keys of the maps; every other channel keeps
    // its place.
    PlanPlacesStep(StagePlan& plan, QString text, Places before, Places after, std::function<void()> moved)
        : plan_(plan), text_(std::move(text)), before_(std::move(before)), after_(std::move(after)),
          moved_(std::move(moved))
    {
    }
    QString text() const override { return text_; }
    void undo() override { put(before_); }
    void redo() override { put(after_); }
    // An empty optional never equals a set place, so giving a symbol in the default rows any
    // explicit place counts as a change.
    bool changesNothing() const override { return before_ == after_; }
    // An estimate for the history of 48 bytes per map entry. A step moving 10 symbols counts
    // sizeof plus (10 + 10) * 48 = 960 bytes.
    std::size_t bytes() const override { return sizeof(*this) + (before_.size() + after_.size()) * 48; }

private:
    // Writes every entry, nullopt ones included, then runs the callback once for the whole batch
    // rather than once per symbol.
    void put(const Places& places)
    {
        for (const auto& [channel, place] : places)
            plan_.setPlace(channel, place);
        moved_();
    }

    StagePlan& plan_;
    QString text_;
    Places before_;
    Places after_;
    std::function<void()> moved_;
};

// Another picture (or none), with the area it gives the symbols.
class PlanPictureStep : public EditStep {
public:
    // What undo and redo restore: the path, and the area or nullopt where the plan had none.
    // changesNothing compares them member by member.
    struct Picture {
        QString path;
        std::optional<QSizeF> area;
        bool operator==(const Picture&) const = default;
    };
    PlanPictureStep(StagePlan& plan, Picture before, Picture after, std::function<void()> changed)
        : plan_(plan), before_(std::move(before)), after_(std::move(after)), changed_(std::move(changed))
    {
    }
    QString text() const override
    {
        // Named after the state that redo leads to, so the step that removes a picture keeps the
        // title No Picture in both directions.
        return after_.path.isEmpty() ? QStringLiteral("No Picture") : QStringLiteral("Plan Picture");
    }
    void undo() override { put(before_); }
    void redo() override { put(after_); }
    bool changesNothing() const override { return before_ == after_; }
    std::size_t bytes() const override
    {
        // The two paths' characters at sizeof(QChar) each; the area is counted inside
        // sizeof(*this).
        return sizeof(*this) + std::size_t(before_.path.size() + after_.path.size()) * sizeof(QChar);
    }

private:
    void put(const Picture& picture)
    {
        plan_.setPicture(picture.path);
        // A missing area is written as an empty QSizeF, the same value setPicture gives a plan
        // without a picture.
        plan_.setArea(picture.area.value_or(QSizeF()));
        changed_();
    }

    StagePlan& plan_;
    Picture before_;
    Picture after_;
    std::function<void()> changed_;
};

} // namespace

PlanEditor::PlanEditor(StagePlan& plan, EditHistory& history, std::function<void()> changed)
    : plan_(plan), history_(history), changed_(std::move(changed))
{
}

// The after state is built on a copy of the plan, through StagePlan's own setters. It therefore
// reads back exactly as the live plan would, while the live plan stays untouched until redo.
void PlanEditor::setPicture(const QString& path, QSizeF area)
{
    const auto areaOf = [](const StagePlan& plan) {
        return plan.hasArea() ? std::optional<QSizeF>(plan.area()) : std::nullopt;
    };
    StagePlan after = plan_;
    after.setPicture(path);
    // Without a picture, the given area is ignored and the area is cleared.
    after.setArea(path.isEmpty() ? QSizeF() : area);
    auto step =
        std::make_unique<PlanPictureStep>(plan_, PlanPictureStep::Picture{plan_.picture(), areaOf(plan_)},
                                          PlanPictureStep::Picture{after.picture(), areaOf(after)}, changed_);
    // Choosing the same picture and area again records nothing.
    if (step->changesNothing())
        return;
    step->redo();
    history_.record(std::move(step));
    history_.seal();
}

// Each symbol is offset from its current place and, with snap, rounded to the grid. For example,
// (100, 40) + (13, -6) with grid step 10 gives (113, 34), which snaps to (110, 30).
void PlanEditor::drag(const std::vector<int>& channels, QPointF offset, bool snap)
{
    std::map<int, QPointF> places;
    for (const int channel : channels) {
        const QPointF moved = plan_.place(channel) + offset;
        places[channel] = snap ? plan_geometry::snapped(moved, plan_.gridStep()) : moved;
    }
    move(places, QStringLiteral("Move Symbols"));
}

void PlanEditor::align(const std::vector<int>& channels, plan_geometry::Align align)
{
    move(plan_geometry::aligned(plan_, channels, align), QStringLiteral("Align Symbols"));
}

void PlanEditor::spaceEvenly(const std::vector<int>& channels, bool across)
{
    move(plan_geometry::spacedEvenly(plan_, channels, across), QStringLiteral("Space Symbols Evenly"));
}

// Only channels that have a place of their own go into the step. Undo restores exactly those, and
// a plan already wholly in rows records nothing.
void PlanEditor::resetPlaces(int channels)
{
    Places before, after;
    for (int channel = 1; channel <= std::min(channels, StagePlan::kHighestChannel); ++channel) {
        if (const auto place = plan_.placed(channel)) {
            before[channel] = place;
            after[channel] = std::nullopt;
        }
    }
    if (before.empty())
        return;
    auto step =
        std::make_unique<PlanPlacesStep>(plan_, QStringLiteral("Symbols in Rows"), before, after, changed_);
    step->redo();
    history_.record(std::move(step));
    history_.seal();
}

// Channels outside 1..kHighestChannel are skipped without notice. The before side keeps nullopt
// for symbols still in the rows, so undo puts them back there.
void PlanEditor::move(const std::map<int, QPointF>& places, const QString& what)
{
    Places before, after;
    for (const auto& [channel, place] : places) {
        if (channel < 1 || channel > StagePlan::kHighestChannel)
            continue;
        before[channel] = plan_.placed(channel);
        after[channel] = place;
    }
    auto step = std::make_unique<PlanPlacesStep>(plan_, what, before, after, changed_);
    if (step->changesNothing())
        return;
    step->redo();
    history_.record(std::move(step));
    history_.seal();
}
