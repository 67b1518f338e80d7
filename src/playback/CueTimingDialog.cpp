/*
 * Shows a cue's timing as spin boxes, a follow check box and a link field, and keeps a label with
 * the compact Fade cell text in step with them: every field change calls showText, which builds
 * the text through timing() and cue_timing::format. OK sends that text to the apply callback, and
 * the dialog closes only when the callback returns nothing.
 */
#include "playback/CueTimingDialog.h"

#include "engine/Values.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The longest time a field takes: what a timing can hold, in seconds.
constexpr double kLongestSeconds = 2147483.647;

// Capped before scaling so the milliseconds fit the int32 fields of a timing: 2.5 s gives 2500.
std::int32_t msOf(const QDoubleSpinBox* box)
{
    return std::int32_t(values::nearest(std::min(box->value(), kLongestSeconds) * 1000.0));
}

} // namespace

CueTimingDialog::CueTimingDialog(const QString& cueNumber, const CueTiming& timing, Apply apply,
                                 QWidget* parent)
    : QDialog(parent), apply_(std::move(apply))
{
    setObjectName(QStringLiteral("frmCueTiming"));
    setWindowTitle(QStringLiteral("Timing of Cue ") + cueNumber);
    auto* form = new QFormLayout;
    up_ = secondsBox("txtUp", timing.upMs);
    down_ = secondsBox("txtDown", timing.downMs);
    upDelay_ = secondsBox("txtUpDelay", timing.upDelayMs);
    downDelay_ = secondsBox("txtDownDelay", timing.downDelayMs);
    form->addRow(QStringLiteral("&Up time (rising channels), s:"), up_);
    form->addRow(QStringLiteral("&Down time (falling channels), s:"), down_);
    form->addRow(QStringLiteral("Up d&elay, s:"), upDelay_);
    form->addRow(QStringLiteral("Down de&lay, s:"), downDelay_);

    follows_ = new QCheckBox(QStringLiteral("&Follow: the next Go by itself after"), this);
    follows_->setObjectName(QStringLiteral("chkFollow"));
    follows_->setChecked(timing.followMs.has_value());
    // The follow box keeps its value while the check box is off, but timing() reads it only when
    // checked; toggling the check box also refreshes the text, since the follow part comes and
    // goes.
    follow_ = secondsBox("txtFollow", timing.followMs.value_or(0));
    follow_->setEnabled(follows_->isChecked());
    connect(follows_, &QCheckBox::toggled, follow_, &QWidget::setEnabled);
    connect(follows_, &QCheckBox::toggled, this, &CueTimingDialog::showText);
    form->addRow(follows_, follow_);

    link_ = new QLineEdit(timing.link, this);
    link_->setObjectName(QStringLiteral("txtLink"));
    link_->setPlaceholderText(QStringLiteral("the next cue in order"));
    // A cue number up to the next blank, as the Fade cell holds it.
    link_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S{0,32}")), link_));
    connect(link_, &QLineEdit::textChanged, this, &CueTimingDialog::showText);
    form->addRow(QStringLiteral("Lin&k to cue:"), link_);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lblTiming"));
    form->addRow(QStringLiteral("Fade cell:"), text_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lblProblem"));
    problem_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CueTimingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CueTimingDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    // The label is filled once here, after every field exists, because showText reads all of them
    // through timing().
    showText();
}

QDoubleSpinBox* CueTimingDialog::secondsBox(const char* name, std::int32_t ms)
{
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    // Three decimals give steps of one millisecond, the finest the grammar's thousandths can
    // write.
    box->setDecimals(3);
    box->setRange(0, kLongestSeconds);
    box->setSingleStep(0.5);
    // The value is set before valueChanged is connected, so setting it does not call showText
    // while the label does not yet exist.
    box->setValue(ms / 1000.0);
    connect(box, &QDoubleSpinBox::valueChanged, this, &CueTimingDialog::showText);
    return box;
}

CueTiming CueTimingDialog::timing() const
{
    CueTiming t;
    t.upMs = msOf(up_);
    t.downMs = msOf(down_);
    t.upDelayMs = msOf(upDelay_);
    t.downDelayMs = msOf(downDelay_);
    if (follows_->isChecked())
        t.followMs = msOf(follow_);
    t.link = link_->text().trimmed();
    return t;
}

QString CueTimingDialog::timingText() const
{
    // Up 3 s, down 5 s and nothing else give "3/5".
    return cue_timing::format(timing());
}

void CueTimingDialog::showText()
{
    text_->setText(timingText());
}

void CueTimingDialog::accept()
{
    // With no apply callback the dialog closes at once; a non-empty message keeps it open and
    // shows the message below the fields, which keep their values.
    const QString problem = apply_ ? apply_(timingText()) : QString();
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    QDialog::accept();
}
