#include "output/DeviceDialog.h"

#include "output/DeviceDialogLogic.h"

#include <QShowEvent>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

DeviceDialog::DeviceDialog(DeviceDialogLogic& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      logic_(logic)
{
    setObjectName(QStringLiteral("frmDevice"));
    setWindowTitle(QStringLiteral("Choose DMX interface device"));
    setModal(false);

    info_ = named(new QLabel(QStringLiteral("Info")), "lblinfo");
    QFont bold = info_->font();
    bold.setBold(true);
    info_->setFont(bold);
    info_->setWordWrap(true);

    auto* frame = named(new QGroupBox(QStringLiteral("DMX device")), "Frame1");
    none_ = named(new QRadioButton(QStringLiteral("None (output monitor only)")), "optNone");
    openDmxUsb_ = named(new QRadioButton(QStringLiteral("Enttec Open DMX USB")), "optOpenDMXUSB");
    usbPro_ = named(new QRadioButton(QStringLiteral("Enttec DMX USB Pro")), "optDMXUSBpro");
    openDmxUsb_->setChecked(true);
    auto* portLabel = named(new QLabel(QStringLiteral("Serial Port number:")), "Label1");
    portLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    commPort_ = named(new QLineEdit(QStringLiteral("1")), "txtCommPort");
    devList_ = named(new QListWidget, "devList");
    // A few ports show; more scroll. The dialog must fit a small screen.
    devList_->setMaximumHeight(devList_->fontMetrics().height() * 5);
    auto* test = named(new QPushButton(QStringLiteral("Test")), "cmdTest");
    result_ = named(new QLabel(QStringLiteral("Test Result")), "lblResult");

    result_->setWordWrap(true);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(none_, 0, 0, 1, 2);
    grid->addWidget(openDmxUsb_, 1, 0, 1, 2);
    grid->addWidget(usbPro_, 2, 0, 1, 2);
    grid->addWidget(portLabel, 3, 0);
    grid->addWidget(commPort_, 3, 1);
    grid->addWidget(devList_, 4, 0, 1, 2);
    grid->addWidget(test, 5, 0);
    grid->addWidget(result_, 5, 1);

    artNet_ = named(new QCheckBox(QStringLiteral("Enable ArtNet")), "chkArtNet");
    auto* hostLabel = named(new QLabel(QStringLiteral("ArtNet address:")), "lblArtNetHost");
    artNetHost_ = named(new QLineEdit(QStringLiteral("2.255.255.255")), "txtArtNetHost");
    hostLabel->setBuddy(artNetHost_);
    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(hostLabel);
    hostRow->addWidget(artNetHost_);
    auto* ok = named(new QPushButton(QStringLiteral("OK")), "cmdOK");
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");

    // Two columns, the devices on the left and the network outputs on the right, so that the
    // dialog fits a 1366 x 768 screen.
    auto* devices = new QVBoxLayout;
    devices->addWidget(frame);
    devices->addWidget(makeOlaFrame());
    devices->addStretch();
    auto* network = new QVBoxLayout;
    network->addWidget(artNet_);
    network->addLayout(hostRow);
    network->addWidget(makeSacnFrame());
    network->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(devices);
    columns->addLayout(network);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info_);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(none_, &QRadioButton::clicked, &logic_, &DeviceDialogLogic::chooseNone);
    connect(openDmxUsb_, &QRadioButton::clicked, &logic_, &DeviceDialogLogic::chooseOpenDmxUsb);
    connect(usbPro_, &QRadioButton::clicked, &logic_, &DeviceDialogLogic::chooseUsbPro);
    connect(commPort_, &QLineEdit::textEdited, &logic_, &DeviceDialogLogic::setCommPortText);
    connect(artNet_, &QCheckBox::clicked, &logic_, &DeviceDialogLogic::setArtNetChecked);
    connect(artNetHost_, &QLineEdit::textEdited, &logic_, &DeviceDialogLogic::setArtNetHostText);
    connect(test, &QPushButton::clicked, &logic_, &DeviceDialogLogic::test);
    connect(ok, &QPushButton::clicked, this, [this] {
        logic_.ok();
        hide();
    });
    connect(cancel, &QPushButton::clicked, this, &DeviceDialog::reject);
    connect(&logic_, &DeviceDialogLogic::changed, this, &DeviceDialog::refresh);
}

QGroupBox* DeviceDialog::makeOlaFrame()
{
    auto* frame = named(new QGroupBox(QStringLiteral("Through the OLA daemon")), "fraOla");
    ola_ = named(new QRadioButton(QStringLiteral("OLA daemon")), "optOLA");
    olaUniverse_ = named(new QLineEdit, "txtOlaUniverse");
    olaPort_ = named(new QLineEdit, "txtOlaPort");
    auto* universeLabel = new QLabel(QStringLiteral("OLA universe:"));
    universeLabel->setBuddy(olaUniverse_);
    auto* portLabel = new QLabel(QStringLiteral("RPC port:"));
    portLabel->setBuddy(olaPort_);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(ola_, 0, 0, 1, 2);
    grid->addWidget(universeLabel, 1, 0);
    grid->addWidget(olaUniverse_, 1, 1);
    grid->addWidget(portLabel, 2, 0);
    grid->addWidget(olaPort_, 2, 1);
    frame->setVisible(logic_.olaOffered());
    connect(ola_, &QRadioButton::clicked, &logic_, &DeviceDialogLogic::chooseOla);
    connect(olaUniverse_, &QLineEdit::textEdited, &logic_, &DeviceDialogLogic::setOlaUniverseText);
    connect(olaPort_, &QLineEdit::textEdited, &logic_, &DeviceDialogLogic::setOlaPortText);
    return frame;
}

QGroupBox* DeviceDialog::makeSacnFrame()
{
    auto* frame = named(new QGroupBox(QStringLiteral("sACN (E1.31)")), "fraSacn");
    sacn_ = named(new QCheckBox(QStringLiteral("Enable sACN")), "chkSacn");
    sacnUniverse_ = named(new QLineEdit, "txtSacnUniverse");
    sacnHost_ = named(new QLineEdit, "txtSacnHost");
    sacnHost_->setPlaceholderText(QStringLiteral("multicast"));
    sacnPriority_ = named(new QLineEdit, "txtSacnPriority");
    sacnInterface_ = named(new QLineEdit, "txtSacnInterface");
    sacnInterface_->setPlaceholderText(QStringLiteral("the system's"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(sacn_, 0, 0, 1, 2);
    const std::pair<const char*, QLineEdit*> rows[] = {{"Universe (1-63999):", sacnUniverse_},
                                                       {"Destination address:", sacnHost_},
                                                       {"Priority (1-200):", sacnPriority_},
                                                       {"Network interface:", sacnInterface_}};
    int row = 1;
    for (const auto& [caption, edit] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    connect(sacn_, &QCheckBox::clicked, this, [this](bool on) { logic_.sacnForm().enabled = on; });
    connect(sacnUniverse_, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.sacnForm().universeText = t; });
    connect(sacnHost_, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.sacnForm().hostText = t; });
    connect(sacnPriority_, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.sacnForm().priorityText = t; });
    connect(sacnInterface_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.sacnForm().interfaceText = t; });
    return frame;
}

void DeviceDialog::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        logic_.aboutToShow();
        refresh();
    }
    QDialog::showEvent(event);
}

void DeviceDialog::showDialog()
{
    show();
    raise();
    activateWindow();
}

void DeviceDialog::reject()
{
    logic_.cancel();
    QDialog::reject();
}

void DeviceDialog::refresh()
{
    info_->setText(logic_.infoText());
    result_->setText(logic_.resultText());
    // The radio buttons sit in two frames: each is set, not left to the group's exclusivity.
    usbPro_->setChecked(logic_.usbProSelected());
    ola_->setChecked(logic_.olaSelected());
    none_->setChecked(logic_.noneSelected());
    openDmxUsb_->setChecked(!logic_.usbProSelected() && !logic_.olaSelected() && !logic_.noneSelected());
    if (olaUniverse_->text() != logic_.olaUniverseText())
        olaUniverse_->setText(logic_.olaUniverseText());
    if (olaPort_->text() != logic_.olaPortText())
        olaPort_->setText(logic_.olaPortText());
    if (commPort_->text() != logic_.commPortText())
        commPort_->setText(logic_.commPortText());
    artNet_->setChecked(logic_.artNetChecked());
    if (artNetHost_->text() != logic_.artNetHostText())
        artNetHost_->setText(logic_.artNetHostText());
    const SacnForm& sacn = logic_.sacnForm();
    sacn_->setChecked(sacn.enabled);
    const std::pair<QLineEdit*, QString> sacnTexts[] = {{sacnUniverse_, sacn.universeText},
                                                        {sacnHost_, sacn.hostText},
                                                        {sacnPriority_, sacn.priorityText},
                                                        {sacnInterface_, sacn.interfaceText}};
    for (const auto& [edit, text] : sacnTexts)
        if (edit->text() != text)
            edit->setText(text);
    const QStringList texts = logic_.deviceListTexts();
    const QList<int> ports = logic_.deviceListPorts();
    if (devList_->count() > texts.size())
        devList_->clear();
    for (int i = devList_->count(); i < texts.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i], devList_);
        item->setData(Qt::UserRole, ports[i]);
    }
}
