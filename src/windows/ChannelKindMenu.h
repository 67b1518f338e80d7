#pragma once

#include <QMenu>

class Console;
class DialogService;

// The context menu of a channel in the faders window (`mnuChannelKind`): its kind (Dimmer,
// Non-dim, Parameter), the settings of that kind (stays on in blackout, the threshold, snap at a
// Go) and its label. Each choice is one undoable edit through the console; the menu only offers.
class ChannelKindMenu : public QMenu {
    Q_OBJECT
public:
    ChannelKindMenu(Console& console, DialogService& dialogs, int channel, QWidget* parent = nullptr);

signals:
    // The operator chose to edit the label (the window asks for it as a left click does).
    void labelChosen(int channel);

private:
    void askThreshold();

    Console& console_;
    DialogService& dialogs_;
    int channel_;
};
