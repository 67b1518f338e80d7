#include "command/CommandWindow.h"

#include "command/CommandKeypad.h"
#include "command/CommandLine.h"
#include "platform/DialogService.h"
#include "platform/HelpViewer.h"
#include "platform/gui/ColourScheme.h"
#include "platform/gui/Twips.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

using twips::toPx;

namespace {

// Window and control places in twips, as the window was designed.
constexpr int kWidth = 3870;
constexpr int kHeight = 4545;
constexpr int kMargin = 45;
constexpr int kDigitWidth = 600;
constexpr int kDigitPitch = 615;
constexpr int kOperatorLeft = kMargin + 3 * kDigitPitch;
constexpr int kOperatorWidth = 885;
constexpr int kCommandLeft = kOperatorLeft + kOperatorWidth + 15;
constexpr int kCommandWidth = 1035;
constexpr int kDigitsWidth = kOperatorLeft - 15 - kMargin; // three digit columns
constexpr int kKeypadTop = 1170;
constexpr int kRowPitch = 480;
constexpr int kKeyHeight = 450;
constexpr int kOptionTop = kKeypadTop + 5 * kRowPitch;
constexpr int kOptionHeight = 330;
constexpr int kBottomRowTop = kOptionTop + 390;

constexpr int kColumnLefts[5] = {kMargin, kMargin + kDigitPitch, kMargin + 2 * kDigitPitch, kOperatorLeft,
                                 kCommandLeft};
constexpr int kColumnWidths[5] = {kDigitWidth, kDigitWidth, kDigitWidth, kOperatorWidth, kCommandWidth};

// Keypad rows, top to bottom: the key index in each of the five columns (-1 for none).
// clang-format off
constexpr int kKeyRows[5][5] = {
    {7, 8, 9, 11, 17},
    {4, 5, 6, 13, 18},
    {1, 2, 3, 14, 19},
    {12, 0, 10, 15, 20},
    {21, -1, -1, -1, 16}, // Master across the digit columns
};
// clang-format on

// A button's face in the classic colours; the dark scheme tints it from that.
const char* kFaceProperty = "lwFace";

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(toPx(left), toPx(top), toPx(width), toPx(height));
}

void colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The keys' large type is kept where the caption fits its key; a longer caption ("Backspc" in a wide
// desktop font) gets the largest size that still reads whole.
void shrinkToFit(QPushButton* button)
{
    constexpr int kPadding = 6;
    QFont font = button->font();
    while (font.pointSizeF() > 6 &&
           QFontMetrics(font).horizontalAdvance(button->text()) + kPadding > button->width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button->setFont(font);
}

} // namespace

CommandWindow::CommandWindow(CommandTarget& target, HelpViewer& help, DialogService& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowSystemMenuHint),
      line_(std::make_shared<CommandLine>(target)), help_(help), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmCommand"));
    setWindowTitle(QStringLiteral("Lanternworks Command"));
    setFixedSize(toPx(kWidth), toPx(kHeight));
    setAutoFillBackground(true);
    buildControls();
    colour_scheme::follow(*this, [this](ColourScheme scheme) { recolour(scheme); });

    connect(line_.get(), &CommandLine::previousCommandChanged, previous_, &QLabel::setText);
    connect(&line_->parser(), &CommandParser::liveModeChanged, this, &CommandWindow::showLiveMode);
}

CommandWindow::~CommandWindow() = default;

void CommandWindow::recolour(ColourScheme scheme)
{
    const ColourPair panel = colour_scheme::colours(scheme, SchemeColour::CommandPanel);
    colour(this, QPalette::Window, panel.back);
    for (QRadioButton* option : {live_, blind_}) {
        colour(option, QPalette::Window, panel.back);
        colour(option, QPalette::WindowText, panel.text);
        // A style sheet, because some desktop styles paint a radio button's panel in their own colour
        // and the white caption would vanish on it.
        option->setStyleSheet(QStringLiteral("QRadioButton { background-color: rgb(%1, %2, %3); color: %4; }")
                                  .arg(panel.back.red())
                                  .arg(panel.back.green())
                                  .arg(panel.back.blue())
                                  .arg(panel.text == Qt::white ? QStringLiteral("white") : panel.text.name()));
    }
    const ColourPair entry = colour_scheme::colours(scheme, SchemeColour::CommandEntry);
    colour(command_, QPalette::Base, entry.back);
    colour(command_, QPalette::Text, entry.text);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const QVariant face = button->property(kFaceProperty);
        if (!face.isValid())
            continue;
        const ColourPair key = colour_scheme::tinted(scheme, face.value<QColor>());
        colour(button, QPalette::Button, key.back);
        colour(button, QPalette::ButtonText, key.text);
    }
}

void CommandWindow::buildControls()
{
    previous_ = new QLabel(this);
    previous_->setObjectName(QStringLiteral("txtPrev"));
    previous_->setToolTip(QStringLiteral("previous command"));
    previous_->setWordWrap(true);
    previous_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    previous_->setAutoFillBackground(true);
    colour(previous_, QPalette::Window, Qt::black);
    colour(previous_, QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    place(previous_, kMargin, 30, 3765, 660);

    command_ = new QPlainTextEdit(this);
    command_->setObjectName(QStringLiteral("txtCommand"));
    command_->setToolTip(QStringLiteral("command line"));
    command_->setTabChangesFocus(true);
    QFont bold = command_->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    command_->setFont(bold);
    command_->installEventFilter(this);
    place(command_, 30, 750, 3795, 360);

    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const int index = kKeyRows[row][column];
            if (index < 0)
                continue;
            const CommandKey& key = command_keypad::kKeys[std::size_t(index)];
            const int left = kColumnLefts[column];
            const int width = index == 21 ? kDigitsWidth : kColumnWidths[column];
            auto* button = new QPushButton(QString::fromLatin1(key.caption), this);
            button->setObjectName(QStringLiteral("cmdKey_%1").arg(index));
            button->setToolTip(QString::fromLatin1(key.toolTip));
            QFont large = button->font();
            large.setPointSizeF(13.5);
            button->setFont(large);
            button->setProperty(kFaceProperty, QColor::fromRgb(key.colour));
            place(button, left, kKeypadTop + row * kRowPitch, width, kKeyHeight);
            shrinkToFit(button);
            connect(button, &QPushButton::clicked, this, [this, index] { pressKey(index); });
        }
    }

    auto* scenes = new QButtonGroup(this);
    live_ = new QRadioButton(QStringLiteral("Live scene"), this);
    live_->setObjectName(QStringLiteral("optScene_0"));
    live_->setToolTip(QStringLiteral("affect active (live) scene faders"));
    blind_ = new QRadioButton(QStringLiteral("Blind scene"), this);
    blind_->setObjectName(QStringLiteral("optScene_1"));
    blind_->setToolTip(QStringLiteral("affect inactive (blind) scene"));
    for (QRadioButton* option : {live_, blind_}) {
        scenes->addButton(option);
        option->setAutoFillBackground(true);
    }
    live_->setChecked(true);
    place(live_, kMargin, kOptionTop, kDigitsWidth, kOptionHeight);
    place(blind_, kOperatorLeft, kOptionTop, kCommandLeft + kCommandWidth - kOperatorLeft, kOptionHeight);
    connect(live_, &QRadioButton::clicked, this, [this] { chooseScene(true); });
    connect(blind_, &QRadioButton::clicked, this, [this] { chooseScene(false); });

    QPushButton* record = makeButton(QStringLiteral("Record"), QStringLiteral("cmdRecord"), kMargin,
                                     kBottomRowTop, kDigitsWidth);
    record->setToolTip(QStringLiteral("Record Cue"));
    record->setProperty(kFaceProperty, QColor(0xFF, 0xC0, 0x80));
    connect(record, &QPushButton::clicked, this, [this] { append(u'R'); });
    QPushButton* go = makeButton(QStringLiteral("Go"), QStringLiteral("cmdGo"), kOperatorLeft, kBottomRowTop,
                                 kOperatorWidth);
    go->setProperty(kFaceProperty, QColor(0xFF, 0x80, 0x80));
    connect(go, &QPushButton::clicked, this, [this] { append(u'G'); });
    QPushButton* help = makeButton(QStringLiteral("Help"), QStringLiteral("cmdHelp"), kCommandLeft,
                                   kBottomRowTop, kCommandWidth);
    connect(help, &QPushButton::clicked, this, &CommandWindow::showHelp);

    // The keyboard stays with the command text: a click on a key or an option does not take the
    // focus from it, so typing goes on into the command and Space never presses a key.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(command_);
}

QPushButton* CommandWindow::makeButton(const QString& caption, const QString& name, int left, int top,
                                       int width)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    place(button, left, top, width, kKeyHeight);
    return button;
}

// ---- Keys ---------------------------------------------------------------------------------------

void CommandWindow::pressKey(int index)
{
    const CommandKey& key = command_keypad::kKeys[std::size_t(index)];
    switch (key.action) {
    case CommandKey::Action::Type:
        append(QChar(key.typed));
        break;
    case CommandKey::Action::Enter:
        execute();
        return; // execute puts the focus back itself, if the window is still there
    case CommandKey::Action::Backspace: {
        QTextCursor cursor(command_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
        break;
    }
    case CommandKey::Action::Clear:
        command_->clear();
        break;
    }
    focusCommandText();
}

void CommandWindow::append(QChar character)
{
    QTextCursor cursor(command_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(character));
}

void CommandWindow::chooseScene(bool live)
{
    line_->parser().setLiveMode(live);
    append(live ? u'L' : u'B');
}

void CommandWindow::showLiveMode(bool live)
{
    (live ? live_ : blind_)->setChecked(true);
}

void CommandWindow::showHelp()
{
    if (!help_.open(QString::fromLatin1(kHelpTopic)))
        dialogs_.message(QString::fromLatin1(kHelpMessage));
}

// Enter anywhere in the window runs the command; in the command text, Ctrl+Enter breaks the line.
bool CommandWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == command_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                command_->textCursor().insertText(QStringLiteral("\n"));
            else
                execute();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CommandWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        execute();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Running a command --------------------------------------------------------------------------------

// A line break of the command text reads as CR LF, as typed on the keypad's own platform: the CR
// ends a command inside the line and the LF is a character without a meaning.
QString CommandWindow::commandText() const
{
    QString text = command_->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void CommandWindow::execute()
{
    const std::shared_ptr<CommandLine> line = line_;
    if (line->running())
        return; // a second Enter while a command runs
    const QPointer<CommandWindow> alive(this);
    line->execute(commandText());
    if (!alive)
        return;
    // Masters set by the command are said on the display line, where the operator looks anyway.
    if (const QString& report = line->report(); !report.isEmpty())
        previous_->setText(line->previousCommand() + u'\n' + report);
    command_->clear();
    focusCommandText();
}

void CommandWindow::focusCommandText()
{
    command_->setFocus();
    command_->moveCursor(QTextCursor::End);
}
