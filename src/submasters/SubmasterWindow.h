#pragma once

#include <QMainWindow>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class SubmasterBank;

// The submaster window: one tab per page and, per column, the label, the cue number, the level, Full,
// the level scroller, Zero, the flash button and the Independent and LTP boxes. It shows the bank's
// columns and forwards the operator's clicks; the rules live in SubmasterBank.
//
// The columns are created once, when the window is built, as many as fit the screen (the screen's
// width in twips, unless one is given), and only shown or hidden after that.
class SubmasterWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SubmasterWindow(SubmasterBank& bank, std::optional<double> screenWidthTwips = std::nullopt,
                             QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ColumnWidgets {
        QWidget* box; // holds the nine controls below
        QLabel* sub;
        QLabel* scene;
        QLabel* level;
        QPushButton* full;
        QScrollBar* scroller;
        QPushButton* zero;
        QPushButton* flash;
        QCheckBox* independent;
        QCheckBox* ltp;
    };

    void buildFixedControls();
    ColumnWidgets makeColumn(int c);
    void showColumn(int c);
    void showPage();
    void showLayout();
    void runLayout();

    SubmasterBank& bank_;
    QWidget* surface_;
    QTabBar* tabs_;
    std::vector<ColumnWidgets> columns_;
};
