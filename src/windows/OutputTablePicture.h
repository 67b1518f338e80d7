#pragma once

#include "windows/NumericOutputTable.h"

#include <QStaticText>
#include <QWidget>

// The drawing surface of the output monitor's numeric layout: text at character columns in a
// fixed-pitch font, markers in bold. Repaints only the lines whose text changed, and lays out
// again only their text.
class OutputTablePicture : public QWidget {
    Q_OBJECT
public:
    explicit OutputTablePicture(QWidget* parent = nullptr);

    void setLines(std::vector<NumericOutputTable::Line> lines);
    void clear() { setLines({}); }
    const std::vector<NumericOutputTable::Line>& lines() const { return lines_; }
    QStringList textLines() const;
    // Pixels the table's columns take (the rule of hyphens may run on beyond them).
    int tableWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One line's laid-out texts: the plain cells as one text, and each bold marker.
    struct LaidOut {
        QStaticText plain;
        std::vector<std::pair<int, QStaticText>> bold; // x in pixels, text
    };
    LaidOut layOut(const NumericOutputTable::Line& line) const;
    QRect lineRect(std::size_t index) const;

    std::vector<NumericOutputTable::Line> lines_;
    std::vector<LaidOut> laidOut_;
};
