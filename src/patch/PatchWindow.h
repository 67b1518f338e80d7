#pragma once

#include "platform/gui/ColourScheme.h"

#include "platform/Platform.h"
#include "platform/gui/KeyPressTracker.h"

#include <QMainWindow>
#include <memory>

class Console;
class PatchEditor;
class QLabel;
class QLineEdit;
class QTableView;
class SoftPatch;
class UndoMenu;

// The patch window: the listing as a two-column grid, the patch's name and date above it, and the
// edit box for the selected row's fader number. It shows the soft patch and forwards the
// operator's clicks, typing and menu commands; the rules live in SoftPatch and PatchEditor.
class PatchWindow : public QMainWindow {
    Q_OBJECT
public:
    PatchWindow(SoftPatch& patch, Console& console, Platform platform, QWidget* parent = nullptr);
    ~PatchWindow() override;

    PatchEditor& editor() { return *editor_; }
    // Pixels for a length in twips on this window's screen.
    int pixels(int twips) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recolour(ColourScheme scheme);
    void buildMenus();
    int headingWidth(int column) const;
    int fixedWidth() const;
    void showLabels();
    void showSelection(int listingRow, const QString& text);
    void printListings();
    void showUndoState();

    SoftPatch& patch_;
    Console& console_;
    Platform platform_;
    PatchEditor* editor_;
    QLabel* lblPatchName_;
    QLabel* lblDate_;
    QLineEdit* txtSelected_;
    QTableView* grid_;
    KeyPressTracker keys_;
    std::unique_ptr<UndoMenu> undoMenu_;
    ColourScheme scheme_ = ColourScheme::Classic;
    bool marked_ = false; // a cell was picked: the edit box is marked
};
