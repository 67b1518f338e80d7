#include "windows/ShowControlDialog.h"

#include "platform/DialogService.h"
#include "platform/MidiPorts.h"
#include "windows/ShowControl.h"
#include "windows/WebRemoteFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QComboBox* portBox(const QString& objectName, const QStringList& ports, const QString& chosen, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->addItem(QString::fromLatin1(ShowControlDialog::kNoPort), QString());
    for (const QString& port : ports)
        box->addItem(port, port);
    // A stored port that is not plugged in now stays chosen, so that OK does not forget it.
    if (!chosen.isEmpty() && box->findData(chosen) < 0)
        box->addItem(chosen + QStringLiteral(" (not found)"), chosen);
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
    return box;
}

QSpinBox* numberBox(const QString& objectName, int lowest, int highest, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(objectName);
    box->setRange(lowest, highest);
    return box;
}

} // namespace

ShowControlDialog::ShowControlDialog(ShowControl& control, DialogService& dialogs, QWidget* parent, WebRemote* web,
                                     Sections sections)
    : QDialog(parent), control_(control), dialogs_(dialogs)
{
    const bool remote = sections == Sections::Remote;
    setObjectName(remote ? QStringLiteral("frmRemoteControl") : QStringLiteral("frmShowControl"));
    setWindowTitle(remote ? QStringLiteral("Remote Control") : QStringLiteral("Show Control"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(sections == Sections::Midi
                                ? QStringLiteral("The console listens to no MIDI until an input is chosen.")
                            : remote ? QStringLiteral("The console listens to nothing from the network until OSC or "
                                                      "the web remote is turned on.")
                                     : QStringLiteral("The console listens to nothing from outside until a MIDI "
                                                      "input is chosen or OSC is turned on."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    if (sections == Sections::Midi) {
        buildMidi(layout);
    } else if (remote) {
        // OSC beside the web remote, so that the dialog fits a 768-pixel screen.
        auto* columns = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        buildOsc(left);
        left->addStretch(1);
        columns->addLayout(left, 2);
        if (web) {
            web_ = new WebRemoteFrame(*web, this);
            columns->addWidget(web_, 3);
        }
        layout->addLayout(columns);
    } else if (web) {
        // MIDI beside OSC and the web remote, so that the dialog fits a 768-pixel screen.
        auto* columns = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        buildMidi(left);
        buildOsc(right);
        web_ = new WebRemoteFrame(*web, this);
        right->addWidget(web_);
        right->addStretch(1);
        columns->addLayout(left);
        columns->addLayout(right);
        layout->addLayout(columns);
    } else {
        buildMidi(layout);
        buildOsc(layout);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("cmdApply"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (applyForm())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { applyForm(); });
    connect(&control_, &ShowControl::learnt, this, [this] {
        if (!learnTable_)
            return;
        showLearnRows();
        learnStatus_->setText(QStringLiteral("Learnt."));
    });
    connect(this, &QDialog::finished, this, [this] {
        if (learnTable_)
            control_.midi().disarm();
    });

    showSettings(control_.currentSettings());
}

void ShowControlDialog::buildMidi(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("MIDI"), this);
    group->setObjectName(QStringLiteral("fraMidi"));
    auto* form = new QFormLayout;
    const ShowControlSettings s = control_.currentSettings();
    MidiPorts& ports = control_.midiPorts();
    midiInput_ = portBox(QStringLiteral("cboMidiInput"), ports.inputNames(), s.midiInputPort, group);
    midiOutput_ = portBox(QStringLiteral("cboMidiOutput"), ports.outputNames(), s.midiOutputPort, group);
    midiChannel_ = numberBox(QStringLiteral("spnMidiChannel"), 1, 16, group);
    firstController_ = numberBox(QStringLiteral("spnFirstController"), 0, 127, group);
    mscDeviceId_ = numberBox(QStringLiteral("spnMscDeviceId"), 0, 127, group);
    mscDeviceId_->setToolTip(QStringLiteral("127 answers every MIDI Show Control message"));
    form->addRow(QStringLiteral("MIDI input port:"), midiInput_);
    form->addRow(QStringLiteral("Feedback to (output port):"), midiOutput_);
    form->addRow(QStringLiteral("MIDI channel:"), midiChannel_);
    form->addRow(QStringLiteral("Channel 1 fader on CC:"), firstController_);
    form->addRow(QStringLiteral("MSC device id:"), mscDeviceId_);

    learnTable_ = new QTableWidget(0, 2, group);
    learnTable_->setObjectName(QStringLiteral("tblMidiLearn"));
    learnTable_->setHorizontalHeaderLabels({QStringLiteral("Control"), QStringLiteral("MIDI")});
    learnTable_->horizontalHeader()->setStretchLastSection(true);
    learnTable_->verticalHeader()->hide();
    learnTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    learnTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    learnTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The longest control names read whole; rows as tall as their text, so that more show at once.
    learnTable_->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("Scene B channel 512 ")) + 16);
    learnTable_->setMinimumWidth(learnTable_->columnWidth(0) + fontMetrics().horizontalAdvance(QStringLiteral("Ch 16 Note C#-1 (127)")) + 40);
    learnTable_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    learnTable_->setMinimumHeight(8 * (fontMetrics().height() + 6));
    learnButton_ = new QPushButton(QStringLiteral("&Learn"), group);
    learnButton_->setObjectName(QStringLiteral("cmdLearn"));
    learnButton_->setToolTip(QStringLiteral("Arm the chosen control, then move a MIDI fader or press a key"));
    clearButton_ = new QPushButton(QStringLiteral("Clea&r"), group);
    clearButton_->setObjectName(QStringLiteral("cmdClearBinding"));
    learnStatus_ = new QLabel(group);
    learnStatus_->setObjectName(QStringLiteral("lblLearn"));
    connect(learnButton_, &QPushButton::clicked, this, &ShowControlDialog::learn);
    connect(clearButton_, &QPushButton::clicked, this, &ShowControlDialog::clearBinding);
    connect(learnTable_, &QTableWidget::cellDoubleClicked, this, [this] { learn(); });

    auto* learnButtons = new QHBoxLayout;
    learnButtons->addWidget(learnButton_);
    learnButtons->addWidget(clearButton_);
    learnButtons->addWidget(learnStatus_, 1);
    auto* inner = new QVBoxLayout(group);
    inner->addLayout(form);
    inner->addWidget(learnTable_);
    inner->addLayout(learnButtons);
    layout->addWidget(group);
}

void ShowControlDialog::buildOsc(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("OSC"), this);
    group->setObjectName(QStringLiteral("fraOsc"));
    auto* form = new QFormLayout(group);
    oscEnabled_ = new QCheckBox(QStringLiteral("Listen for &OSC messages"), group);
    oscEnabled_->setObjectName(QStringLiteral("chkOsc"));
    oscPort_ = numberBox(QStringLiteral("spnOscPort"), 1024, 65535, group);
    oscNetwork_ = new QCheckBox(QStringLiteral("Allo&w other computers (otherwise this computer only)"), group);
    oscNetwork_->setObjectName(QStringLiteral("chkOscNetwork"));
    oscSenders_ = new QLineEdit(group);
    oscSenders_->setObjectName(QStringLiteral("txtOscSenders"));
    oscSenders_->setPlaceholderText(QStringLiteral("e.g. 192.168.1.20, 10.0.0.0/24"));
    oscSenders_->setToolTip(QStringLiteral("Only these addresses may control the console over the network"));
    // The rule in words where the list is: OSC has no pairing, so it is strict without a list.
    auto* rule = new QLabel(QStringLiteral("OSC takes only the senders listed. The web remote takes them too; "
                                           "with none listed it takes every device on this computer's own "
                                           "networks, each paired once with the code."),
                            group);
    rule->setObjectName(QStringLiteral("lblSendersRule"));
    rule->setWordWrap(true);
    form->addRow(oscEnabled_);
    form->addRow(QStringLiteral("UDP port:"), oscPort_);
    form->addRow(oscNetwork_);
    form->addRow(QStringLiteral("Allowed senders:"), oscSenders_);
    form->addRow(rule);
    connect(oscEnabled_, &QCheckBox::toggled, this, &ShowControlDialog::showOscNetworkState);
    connect(oscNetwork_, &QCheckBox::toggled, this, &ShowControlDialog::showOscNetworkState);
    layout->addWidget(group);
}

void ShowControlDialog::showSettings(const ShowControlSettings& s)
{
    if (midiChannel_) {
        midiChannel_->setValue(s.midiChannel);
        firstController_->setValue(s.midiFirstController);
        mscDeviceId_->setValue(s.mscDeviceId);
        showLearnRows();
    }
    if (oscEnabled_) {
        oscEnabled_->setChecked(s.oscEnabled);
        oscPort_->setValue(s.oscPort);
        oscNetwork_->setChecked(s.oscAllowNetwork);
        oscSenders_->setText(s.oscAllowedSenders);
        showOscNetworkState();
    }
}

void ShowControlDialog::showOscNetworkState()
{
    oscPort_->setEnabled(oscEnabled_->isChecked());
    oscNetwork_->setEnabled(oscEnabled_->isChecked());
    // The web remote reads the list too, whether OSC is on or not.
    oscSenders_->setEnabled((oscEnabled_->isChecked() && oscNetwork_->isChecked()) || web_);
}

void ShowControlDialog::showLearnRows()
{
    if (!learnTable_)
        return;
    const int selected = learnTable_->currentRow();
    const auto rows = control_.midi().learnRows();
    learnTable_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto& row = rows[std::size_t(r)];
        learnTable_->setItem(r, 0, new QTableWidgetItem(row.control));
        learnTable_->setItem(r, 1, new QTableWidgetItem(row.binding));
    }
    if (selected >= 0 && selected < learnTable_->rowCount())
        learnTable_->selectRow(selected);
}

ShowControlSettings ShowControlDialog::formSettings() const
{
    ShowControlSettings s = control_.currentSettings();
    if (midiInput_) {
        s.midiInputPort = midiInput_->currentData().toString();
        s.midiOutputPort = midiOutput_->currentData().toString();
        s.midiChannel = midiChannel_->value();
        s.midiFirstController = firstController_->value();
        s.mscDeviceId = mscDeviceId_->value();
    }
    if (oscEnabled_) {
        s.oscEnabled = oscEnabled_->isChecked();
        s.oscPort = oscPort_->value();
        s.oscAllowNetwork = oscNetwork_->isChecked();
        s.oscAllowedSenders = oscSenders_->text().trimmed();
    }
    return s;
}

bool ShowControlDialog::applyForm()
{
    QStringList problems = control_.apply(formSettings());
    showLearnRows(); // the default map follows the channel and first controller
    // The web remote takes the OSC allowed senders as they were just kept.
    if (web_)
        if (const QString problem = web_->apply(); !problem.isEmpty())
            problems << problem;
    if (problems.isEmpty())
        return true;
    dialogs_.message(problems.join(QLatin1Char('\n')));
    return false;
}

void ShowControlDialog::learn()
{
    const int row = learnTable_->currentRow();
    if (row < 0) {
        learnStatus_->setText(QStringLiteral("Choose a control first."));
        return;
    }
    // Learning needs the input the form names to be open.
    if (midiInput_->currentData().toString() != control_.settings().midiInputPort && !applyForm())
        return;
    if (control_.settings().midiInputPort.isEmpty()) {
        learnStatus_->setText(QStringLiteral("Choose a MIDI input port first."));
        return;
    }
    control_.midi().arm(row);
    learnStatus_->setText(QStringLiteral("Move a MIDI fader or press a key for: ") +
                          learnTable_->item(row, 0)->text());
}

void ShowControlDialog::clearBinding()
{
    const int row = learnTable_->currentRow();
    if (row < 0)
        return;
    control_.clearBinding(row);
    showLearnRows();
    learnStatus_->clear();
}
