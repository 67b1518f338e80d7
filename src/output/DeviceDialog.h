#pragma once

#include <QDialog>

class DeviceDialogLogic;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The device dialog `frmDevice`: shows DeviceDialogLogic's values and forwards the operator's
// actions to it. Modeless; OK hides it; Cancel and the close control leave the device in force
// running and discard the dialog's state.
class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceDialog(DeviceDialogLogic& logic, QWidget* parent = nullptr);

    // Settings > Device: runs the creation steps where they are due, then shows the dialog.
    void showDialog();

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    // Cancel, the close control and Escape: the device in force runs on, and the next showing runs
    // the creation steps again.
    void reject() override;

private:
    void refresh();
    QGroupBox* makeSacnFrame();
    QGroupBox* makeOlaFrame();

    DeviceDialogLogic& logic_;
    QLabel* info_;
    QRadioButton* none_;
    QRadioButton* openDmxUsb_;
    QRadioButton* usbPro_;
    QRadioButton* ola_;
    QLineEdit* olaUniverse_;
    QLineEdit* olaPort_;
    QLineEdit* commPort_;
    QListWidget* devList_;
    QLabel* result_;
    QCheckBox* artNet_;
    QLineEdit* artNetHost_;
    QCheckBox* sacn_;
    QLineEdit* sacnUniverse_;
    QLineEdit* sacnHost_;
    QLineEdit* sacnPriority_;
    QLineEdit* sacnInterface_;
};
