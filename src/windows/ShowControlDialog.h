#pragma once

#include "remote/ShowControlSettings.h"

#include <QDialog>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class ShowControl;
class WebRemote;
class WebRemoteFrame;

// Settings > MIDI: the MIDI ports and channel, the MSC device id and MIDI learn. Settings > Remote
// Control: the OSC server and the web remote, which share the list of allowed senders.
// Shows the settings and forwards the operator's choices to the show control, which keeps them
// and opens the ports; what cannot be opened is said in a message box. Choices of a section the
// dialog does not show stay as they are kept.
class ShowControlDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kNoPort = "(none)";

    enum class Sections { Midi, Remote, Both };

    // With `web`, the remote section also has the web remote's frame.
    ShowControlDialog(ShowControl& control, DialogService& dialogs, QWidget* parent = nullptr,
                      WebRemote* web = nullptr, Sections sections = Sections::Both);

    // The settings as the form shows them (what was learnt included).
    ShowControlSettings formSettings() const;

private:
    void buildMidi(class QVBoxLayout* layout);
    void buildOsc(class QVBoxLayout* layout);
    void showSettings(const ShowControlSettings& settings);
    void showLearnRows();
    bool applyForm();
    void learn();
    void clearBinding();
    void showOscNetworkState();

    ShowControl& control_;
    DialogService& dialogs_;
    QComboBox* midiInput_ = nullptr;
    QComboBox* midiOutput_ = nullptr;
    QSpinBox* midiChannel_ = nullptr;
    QSpinBox* firstController_ = nullptr;
    QSpinBox* mscDeviceId_ = nullptr;
    QTableWidget* learnTable_ = nullptr;
    QPushButton* learnButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QLabel* learnStatus_ = nullptr;
    QCheckBox* oscEnabled_ = nullptr;
    QSpinBox* oscPort_ = nullptr;
    QCheckBox* oscNetwork_ = nullptr;
    QLineEdit* oscSenders_ = nullptr;
    WebRemoteFrame* web_ = nullptr;
};
