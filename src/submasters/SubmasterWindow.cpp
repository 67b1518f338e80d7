#include "submasters/SubmasterWindow.h"

#include "engine/Values.h"
#include "platform/gui/Twips.h"
#include "submasters/SubmasterBank.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

const char* kColumnProperty = "lwColumn";

// Places in twips: column 0 of each control (the others follow at the column pitch) and the
// controls that stand once.
const QRect kSub(735, 570, 1185, 225);
const QRect kScene(750, 840, 1155, 270);
const QRect kLevel(1050, 1140, 510, 315);
const QRect kFull(1005, 1455, 570, 255);
const QRect kScroller(1110, 1740, 390, 2520);
const QRect kZero(1020, 4365, 600, 285);
const QRect kFlash(1050, 4725, 540, 375);
const QRect kIndependent(1185, 5160, 255, 255);
const QRect kLtp(1185, 5475, 270, 225);
const QRect kAllFull(75, 1455, 885, 255);
const QRect kAllZero(75, 4365, 915, 285);
constexpr int kTabHeight = 390;
// Design width, and a height under the lowest control (the LTP boxes end at 5700).
constexpr int kDesignWidth = 10545;
constexpr int kSurfaceHeight = 5820;

// The level scrollers run on black; the handle and the step buttons keep a light face.
const char* kScrollerStyle =
    "QScrollBar:vertical { background: black; border: 1px solid #404040; margin: 16px 0 16px 0; }"
    "QScrollBar::handle:vertical { background: #C0C0C0; border: 1px solid #808080; "
    "min-height: 16px; }"
    "QScrollBar::add-line:vertical { background: #C0C0C0; border: 1px solid #808080; "
    "height: 14px; subcontrol-position: bottom; subcontrol-origin: margin; }"
    "QScrollBar::sub-line:vertical { background: #C0C0C0; border: 1px solid #808080; "
    "height: 14px; subcontrol-position: top; subcontrol-origin: margin; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// Each column's controls stand in a box of their own, one pitch wide, so that showing, hiding and
// repainting a column never looks at the controls of the other (up to 256) columns.
const QRect kColumnBox(735, 570, SubmasterBank::kColumnPitch, 5700 - 570);

QString indexed(const char* name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// Where a control of column c stands inside its column's box, from its column-0 place on the window.
// Boxes start on whole pixels of the window, so each control lands where the window's place puts it.
QRect inBox(const QRect& first, int column)
{
    const int shift = column * SubmasterBank::kColumnPitch;
    const QRect onWindow = twips::toPx(first.translated(shift, 0));
    return onWindow.translated(-twips::toPx(kColumnBox.translated(shift, 0)).topLeft());
}

void setColours(QWidget* widget, const QColor& text, const QColor& back)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, back);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QFont boldFont(const char* family, double points)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// A label in white on `back`, at a place in pixels.
QLabel* makeLabel(QWidget* parent, const QString& name, const QColor& back, const QRect& place,
                  Qt::Alignment alignment = Qt::AlignCenter, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    setColours(label, kWhite, back);
    label->setGeometry(place);
    return label;
}

// A row title in a smaller size of its font where the window's font would not fit its place.
void fitTitle(QLabel* title)
{
    QFont f = title->font();
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(title->text()) > title->width())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    title->setFont(f);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

// A stored check box value other than 0 or 1 shows as neither state.
Qt::CheckState checkState(int value)
{
    return value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked;
}

} // namespace

SubmasterWindow::SubmasterWindow(SubmasterBank& bank, std::optional<double> screenWidthTwips, QWidget* parent)
    : QMainWindow(parent), bank_(bank)
{
    setObjectName(QStringLiteral("frmSubmasters"));
    setWindowTitle(QStringLiteral("Submasters"));

    QMenu* config = menuBar()->addMenu(QStringLiteral("Config"));
    config->setObjectName(QStringLiteral("mnuConfig"));
    QAction* count = config->addAction(QStringLiteral("Number of Submasters"));
    count->setObjectName(QStringLiteral("mnuNumberOfSubmasters"));
    connect(count, &QAction::triggered, &bank_, &SubmasterBank::askNumberOfSubmasters);

    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("submasterSurface"));
    setColours(surface_, kWhite, kBlack);
    surface_->setFont(boldFont("MS Sans Serif", 8.25));
    surface_->setStyleSheet(QString::fromLatin1(kScrollerStyle));
    setCentralWidget(surface_);
    buildFixedControls();

    double screenWidth = 0;
    if (screenWidthTwips) {
        screenWidth = *screenWidthTwips;
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenWidth = twips::fromPx(screen->geometry().width());
    }
    bank_.buildColumns(screenWidth);
    columns_.reserve(std::size_t(bank_.columnCount()));
    for (int c = 0; c < bank_.columnCount(); ++c)
        columns_.push_back(makeColumn(c));
    showPage();

    connect(&bank_, &SubmasterBank::columnChanged, this, &SubmasterWindow::showColumn);
    connect(&bank_, &SubmasterBank::pageChanged, this, &SubmasterWindow::showPage);
    connect(&bank_, &SubmasterBank::layoutChanged, this, &SubmasterWindow::showLayout);

    // The controls stand at fixed heights: a lower window would cut off the faders' feet and the
    // boxes under them, so only the width gives way (it pages the columns).
    const int designHeight = menuBar()->sizeHint().height() + twips::toPx(kSurfaceHeight);
    setMinimumSize(twips::toPx(SubmasterBank::kMinWindowWidth), designHeight);
    resize(twips::toPx(kDesignWidth), designHeight);
}

void SubmasterWindow::buildFixedControls()
{
    tabs_ = new QTabBar(surface_);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setGeometry(twips::toPx(QRect(15, 0, 10485, kTabHeight)));
    connect(tabs_, &QTabBar::currentChanged, &bank_, &SubmasterBank::selectTab);

    // The row titles.
    const QColor darkNavy(0, 0, 64);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    struct Title {
        const char* name;
        const char* text;
        QColor back;
        Qt::Alignment alignment;
        QRect place;
    };
    const Title titles[] = {
        {"lblTitleLabel", "Label", darkNavy, Qt::AlignCenter, QRect(30, 570, 660, 270)},
        {"lblTitleScene", "Scene#", darkNavy, Qt::AlignCenter, QRect(60, 840, 660, 270)},
        {"lblTitleBump", "Bump", kBlack, right, QRect(390, 4785, 600, 240)},
        {"lblTitleIndependent", "Independent", kBlack, right, QRect(0, 5190, 1140, 240)},
        {"lblTitleLTP", "LTP", kBlack, right, QRect(345, 5475, 780, 240)},
    };
    for (const Title& t : titles)
        fitTitle(makeLabel(surface_, QString::fromLatin1(t.name), t.back, twips::toPx(t.place), t.alignment,
                           QString::fromLatin1(t.text)));

    QPushButton* allFull =
        makeButton(surface_, QStringLiteral("cmdAllFull"), QStringLiteral("All Full"), twips::toPx(kAllFull));
    connect(allFull, &QPushButton::clicked, &bank_, &SubmasterBank::allFull);
    QPushButton* allZero =
        makeButton(surface_, QStringLiteral("cmdAllZero"), QStringLiteral("All Zero"), twips::toPx(kAllZero));
    connect(allZero, &QPushButton::clicked, &bank_, &SubmasterBank::allZero);
}

SubmasterWindow::ColumnWidgets SubmasterWindow::makeColumn(int c)
{
    ColumnWidgets w{};
    w.box = new QWidget(surface_);
    w.box->setObjectName(indexed("submasterColumn", c));
    w.box->setGeometry(twips::toPx(kColumnBox.translated(c * SubmasterBank::kColumnPitch, 0)));

    w.sub = makeLabel(w.box, indexed("lblSub", c), QColor(128, 0, 0), inBox(kSub, c));
    w.sub->setFont(boldFont("Small Fonts", 6.75));
    w.scene = makeLabel(w.box, indexed("lblScene", c), QColor(0, 0, 128), inBox(kScene, c));
    w.level = makeLabel(w.box, indexed("lblLevel", c), QColor(64, 64, 64), inBox(kLevel, c));
    w.level->setFont(boldFont("MS Sans Serif", 9.75));
    // A right click on the label or the cue number relabels or assigns; the left button does nothing.
    for (QLabel* label : {w.sub, w.scene}) {
        label->setProperty(kColumnProperty, c);
        label->installEventFilter(this);
    }

    w.full = makeButton(w.box, indexed("cmdFull", c), QStringLiteral("Full"), inBox(kFull, c));
    connect(w.full, &QPushButton::clicked, this, [this, c] { bank_.full(c); });

    w.scroller = new QScrollBar(Qt::Vertical, w.box);
    w.scroller->setObjectName(indexed("Scroller", c));
    w.scroller->setRange(0, 255);
    w.scroller->setPageStep(16);
    w.scroller->setGeometry(inBox(kScroller, c));
    // Every value change, the operator's or one set from code, is a level change.
    connect(w.scroller, &QScrollBar::valueChanged, this,
            [this, c](int value) { bank_.setScrollerValue(c, value); });

    w.zero = makeButton(w.box, indexed("cmdZero", c), QStringLiteral("Zero"), inBox(kZero, c));
    connect(w.zero, &QPushButton::clicked, this, [this, c] { bank_.zero(c); });

    w.flash = makeButton(w.box, indexed("cmdFlash", c), QString(), inBox(kFlash, c));
    w.flash->setProperty(kColumnProperty, c);
    w.flash->installEventFilter(this);

    w.independent = new QCheckBox(w.box);
    w.independent->setObjectName(indexed("chkIndependent", c));
    w.independent->setGeometry(inBox(kIndependent, c));
    connect(w.independent, &QCheckBox::clicked, this,
            [this, c](bool checked) { bank_.setIndependent(c, checked ? 1 : 0); });
    w.ltp = new QCheckBox(w.box);
    w.ltp->setObjectName(indexed("chkLTP", c));
    w.ltp->setGeometry(inBox(kLtp, c));
    connect(w.ltp, &QCheckBox::clicked, this, [this, c](bool checked) { bank_.setLtp(c, checked ? 1 : 0); });
    return w;
}

void SubmasterWindow::showColumn(int c)
{
    if (c < 0 || c >= int(columns_.size()) || c >= bank_.columnCount())
        return;
    const SubmasterBank::Column& shown = bank_.column(c);
    const ColumnWidgets& w = columns_[std::size_t(c)];
    w.sub->setText(shown.label);
    w.scene->setText(shown.scene);
    w.level->setText(shown.level);
    w.flash->setText(shown.flashCaption);
    {
        // The bank has already taken this value: showing it is not another change.
        const QSignalBlocker quiet(w.scroller);
        w.scroller->setValue(shown.scroller);
    }
    w.independent->setCheckState(checkState(shown.independent));
    w.ltp->setCheckState(checkState(shown.ltp));
    // The nine controls are shown and hidden together.
    w.box->setVisible(shown.shown);
}

void SubmasterWindow::showPage()
{
    {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(bank_.currentTab());
    }
    for (int c = 0; c < int(columns_.size()); ++c)
        showColumn(c);
}

void SubmasterWindow::showLayout()
{
    {
        // The tabs are rebuilt; the bank has already selected the first page.
        const QSignalBlocker quiet(tabs_);
        while (tabs_->count() > 0)
            tabs_->removeTab(tabs_->count() - 1);
        for (const SubmasterBank::Tab& tab : bank_.tabs()) {
            const int index = tabs_->addTab(tab.caption);
            tabs_->setTabData(index, tab.key);
        }
        tabs_->setGeometry(twips::toPx(QRect(1, 1, values::truncatedInt(bank_.windowWidth()), kTabHeight)));
    }
    setWindowTitle(bank_.caption());
    showPage();
}

void SubmasterWindow::runLayout()
{
    bank_.layout(twips::fromPx(width()));
    const int held = twips::toPx(bank_.windowWidth());
    if (held > width())
        resize(held, height());
}

void SubmasterWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible())
        runLayout();
}

void SubmasterWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    runLayout();
}

bool SubmasterWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    const int c = watched->property(kColumnProperty).toInt();
    if (c >= int(columns_.size()))
        return QMainWindow::eventFilter(watched, event);
    const ColumnWidgets& w = columns_[std::size_t(c)];
    if (watched == w.flash) {
        // Any mouse button flashes.
        if (press)
            bank_.flashDown(c);
        else
            bank_.flashUp(c, static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton);
    } else if (press && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == w.sub)
            bank_.changeLabel(c);
        else if (watched == w.scene)
            bank_.changeScene(c);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
