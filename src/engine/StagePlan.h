#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <optional>

// The stage plan: a picture of the venue and one symbol per console channel placed on it, in plan
// units (the picture's pixels, or the area the default rows need while there is no picture). A
// channel the operator never placed stands in rows in channel order, so a new plan is useful at
// once. Plain state with a text form of its own, so that a show can carry it as one section.
class StagePlan {
public:
    static constexpr int kHighestChannel = 512;
    static constexpr int kColumns = 16; // symbols in a default row
    static constexpr double kLeastSymbolWidth = 64;
    // Plan coordinates are held inside this range; anything beyond is refused when read.
    static constexpr double kFarthest = 1'000'000;

    // The area the symbols are placed on: the picture's size, or the default rows' area.
    QSizeF area() const;
    void setArea(QSizeF size);
    // True when the area is a picture's (or was read with the plan), not the default rows'.
    bool hasArea() const { return area_.has_value(); }
    // The size of every symbol: wide enough to read on a large picture scaled to fit a screen.
    QSizeF symbolSize() const;
    double gridStep() const { return symbolSize().width() / 4; }
    double pitch() const { return symbolSize().width() * 1.25; }

    // The picture's file; empty for none.
    const QString& picture() const { return picture_; }
    void setPicture(const QString& path) { picture_ = path; }

    // The centre of a channel's symbol: where it was placed, else its place in the default rows.
    QPointF place(int channel) const;
    std::optional<QPointF> placed(int channel) const;
    void setPlace(int channel, std::optional<QPointF> place);
    QPointF defaultPlace(int channel) const;
    QRectF symbolRect(int channel) const;
    bool isEmpty() const { return places_.empty() && picture_.isEmpty() && !area_; }

    QString toText() const;
    // The plan a text holds; nullopt and the reason (with its line) when the text is not one.
    static std::optional<StagePlan> fromText(const QString& text, QString* error = nullptr);

    bool operator==(const StagePlan&) const = default;

private:
    std::map<int, QPointF> places_;
    QString picture_;
    std::optional<QSizeF> area_;
};
