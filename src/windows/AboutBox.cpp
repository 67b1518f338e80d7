#include "windows/AboutBox.h"

#include "engine/AppInfo.h"
#include "platform/DialogService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}
} // namespace

AboutBox::AboutBox(DialogService& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QString::fromLatin1(appinfo::kTitle);
    setWindowTitle(QStringLiteral("About ") + title);

    auto* layout = new QVBoxLayout(this);
    QLabel* titleLabel = label(QStringLiteral("lblTitle"), title, this);
    QFont big = titleLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    titleLabel->setFont(big);
    layout->addWidget(titleLabel);
    layout->addWidget(label(QStringLiteral("lblVersion"),
                            QStringLiteral("Version %1.%2.%3")
                                .arg(appinfo::kVersionMajor)
                                .arg(appinfo::kVersionMinor)
                                .arg(appinfo::kVersionRevision),
                            this));
    layout->addWidget(label(QStringLiteral("lblDescription"),
                            QStringLiteral("A two-scene stage-lighting console for one DMX-512 universe."),
                            this));
    layout->addWidget(label(QStringLiteral("lblDisclaimer"),
                            QStringLiteral("Written by the Lanternworks developers."), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sysInfo, &QPushButton::clicked, this, &AboutBox::showSystemInfo);
}

void AboutBox::showSystemInfo() {
    // There is no system-information tool to start on this platform.
    dialogs_.message(QStringLiteral("System Information Is Unavailable At This Time"));
}
