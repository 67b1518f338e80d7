#include "platform/PrintDocument.h"

#include <algorithm>
#include <utility>

PrintDocument::PrintDocument(QString title) : title_(std::move(title)) {}

void PrintDocument::setFont(const QString& family, Pitch pitch)
{
    Step step;
    step.kind = Step::Kind::Font;
    step.text = family;
    step.pitch = pitch;
    steps_.push_back(std::move(step));
}

void PrintDocument::addLine(const QString& text)
{
    addTableLine(text, 0, 1);
}

void PrintDocument::addTableLine(const QString& text, int wrapIndent, int wrapStep)
{
    Step step;
    step.kind = Step::Kind::Line;
    step.text = text;
    step.wrapIndent = std::max(0, wrapIndent);
    step.wrapStep = std::max(0, wrapStep);
    steps_.push_back(std::move(step));
}

void PrintDocument::newPage()
{
    Step step;
    step.kind = Step::Kind::NewPage;
    steps_.push_back(std::move(step));
}

void PrintDocument::addDrawing(std::shared_ptr<const PrintDrawing> drawing)
{
    if (!drawing)
        return;
    Step step;
    step.kind = Step::Kind::Drawing;
    step.drawing = std::move(drawing);
    steps_.push_back(std::move(step));
}

QStringList PrintDocument::lines() const
{
    QStringList out;
    for (const Step& step : steps_)
        if (step.kind == Step::Kind::Line)
            out << step.text;
    return out;
}

QList<QStringList> PrintDocument::pages() const
{
    QList<QStringList> out{QStringList{}};
    for (const Step& step : steps_) {
        if (step.kind == Step::Kind::NewPage)
            out << QStringList{};
        else if (step.kind == Step::Kind::Line)
            out.last() << step.text;
    }
    return out;
}
