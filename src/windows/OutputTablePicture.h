#pragma once

#include "windows/NumericOutputTable.h"

#include <QWidget>

// The drawing surface of the output monitor's numeric layout: text at character columns in a
// fixed-pitch font, markers in bold. Repaints only when the text changes.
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
    std::vector<NumericOutputTable::Line> lines_;
};
