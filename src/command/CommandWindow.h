#pragma once

#include "platform/gui/ColourScheme.h"

#include <QWidget>
#include <memory>

class CommandLine;
class CommandTarget;
class DialogService;
class HelpViewer;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The command window (frmCommand): the command text, the previous command, the keypad, Go,
// Record, Help and the Live/Blind scene options. Enter anywhere in the window runs the command
// through its CommandLine; Ctrl+Enter in the command text breaks the line. The window only shows
// and forwards: the language and its state live in the CommandLine, created with the window.
class CommandWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "command_syntax.htm";
    static constexpr const char* kHelpMessage = "Could not open Lanternworks.chm help file";

    CommandWindow(CommandTarget& target, HelpViewer& help, DialogService& dialogs, QWidget* parent = nullptr);
    ~CommandWindow() override;

    CommandLine& commandLine() { return *line_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recolour(ColourScheme scheme);
    void buildControls();
    QPushButton* makeButton(const QString& caption, const QString& name, int left, int top, int width);
    void pressKey(int index);
    void execute();
    void append(QChar character);
    void chooseScene(bool live);
    void showLiveMode(bool live);
    void showHelp();
    void focusCommandText();
    QString commandText() const;

    // Shared with a running command, so that the window closing during it (its pending events,
    // a message box) leaves the command whole.
    std::shared_ptr<CommandLine> line_;
    HelpViewer& help_;
    DialogService& dialogs_;
    QPlainTextEdit* command_ = nullptr;
    QLabel* previous_ = nullptr;
    QRadioButton* live_ = nullptr;
    QRadioButton* blind_ = nullptr;
};
