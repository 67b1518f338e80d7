#include "playback/StageNoticeBar.h"

#include "engine/Console.h"
#include "platform/gui/ColourScheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

StageNoticeBar::StageNoticeBar(Console& console, QWidget* parent) : QFrame(parent), console_(console)
{
    setObjectName(QStringLiteral("fraStageNotice"));
    // A red like the blackout frame's, so that it reads as the same kind of warning.
    colour_scheme::follow(*this, [this](ColourScheme scheme) {
        const ColourPair notice = colour_scheme::colours(scheme, SchemeColour::StageNotice);
        QPalette red = palette();
        red.setColor(QPalette::Window, notice.back);
        red.setColor(QPalette::WindowText, notice.text);
        setPalette(red);
    });
    setAutoFillBackground(true);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lblStageNotice"));
    text_->setWordWrap(true);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    end_ = new QPushButton(QStringLiteral("End rig check"), this);
    end_->setObjectName(QStringLiteral("cmdEndRigCheck"));
    // The button keeps the style's own colours on the red bar.
    end_->setPalette(QPalette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(text_, 1);
    row->addWidget(end_);

    connect(end_, &QPushButton::clicked, this, [this] { console_.endOutputLayer(); });
    // Every change of the layer is followed by a mixer run.
    connect(&console_, &Console::levelsUpdated, this, &StageNoticeBar::refresh);
    hide();
    refresh();
}

int StageNoticeBar::barHeight(int width) const
{
    const int wrapped = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : 0;
    return std::max({wrapped, sizeHint().height(), end_->sizeHint().height() + 8});
}

void StageNoticeBar::refresh()
{
    const QString notice = console_.outputNotice();
    const bool show = !notice.isEmpty();
    if (notice == text_->text() && show == !isHidden())
        return;
    text_->setText(notice);
    setVisible(show);
    emit changed(show);
}
