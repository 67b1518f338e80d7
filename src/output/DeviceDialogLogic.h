#pragma once

#include "output/OlaChoice.h"
#include "output/SacnForm.h"
#include "output/WidgetReportTarget.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The device type of no device: the console runs on the output monitor alone. Any text that names
// no device means the same to the output; the dialog writes this one.
inline constexpr const char* kNoDevice = "None";

class ArtNetControl;
class Console;
class DialogService;
class OutputDispatch;
class OlaOutput;
class SacnControl;
class UsbProDriver;

// What the device dialog does, without the window: its control values, its creation steps, the
// scan on the DMX USB Pro option, Test and OK. The window shows these values and forwards the
// operator's actions; `changed` tells it to show them again.
class DeviceDialogLogic : public QObject, public WidgetReportTarget {
    Q_OBJECT
public:
    DeviceDialogLogic(Console& console, OutputDispatch& dispatch, UsbProDriver& usbPro, DialogService& dialogs,
                      ArtNetControl* artnet = nullptr);
    ~DeviceDialogLogic() override;

    // Before each showing: runs the creation steps on the first showing and on a showing after
    // the operator closed the window; a dialog hidden by OK keeps its controls as they were.
    void aboutToShow();
    bool created() const { return created_; }

    // The operator's actions.
    void chooseNone();
    void chooseOpenDmxUsb();
    void chooseUsbPro(); // also scans the ports
    void chooseOla();
    // Tests the device that is selected: the Pro on the typed port, the Open DMX USB, the OLA
    // daemon; with no device there is nothing to test.
    void test();
    void ok();
    // Cancel or the close control: the device in force when the dialog appeared runs on as it
    // was, and the next showing runs the creation steps again.
    void cancel();
    // What Test does with the Open DMX USB: the result line to show (unset: it cannot be tested).
    void setOpenDmxTest(std::function<QString()> test) { openDmxTest_ = std::move(test); }
    void setCommPortText(const QString& text) { commPortText_ = text; }
    void setArtNetChecked(bool checked) { artNetChecked_ = checked; }
    void setArtNetHostText(const QString& text) { artNetHostText_ = text; }
    // The sACN output the dialog sets up beside Art-Net (none: its fields are left alone).
    void setSacnControl(SacnControl* sacn) { sacn_ = sacn; }
    // The OLA daemon as a device to choose (none: the choice is not offered).
    void setOlaOutput(OlaOutput* ola) { ola_ = ola; }
    bool olaOffered() const { return ola_ != nullptr; }
    void setOlaUniverseText(const QString& text) { olaUniverseText_ = text; }
    void setOlaPortText(const QString& text) { olaPortText_ = text; }
    bool olaSelected() const { return olaSelected_; }
    QString olaUniverseText() const { return olaUniverseText_; }
    QString olaPortText() const { return olaPortText_; }
    SacnForm& sacnForm() { return sacnForm_; }
    const SacnForm& sacnForm() const { return sacnForm_; }

    // The controls' contents.
    QString infoText() const { return infoText_; }
    QString commPortText() const { return commPortText_; }
    QString resultText() const { return resultText_; }
    bool usbProSelected() const { return usbProSelected_; }
    bool noneSelected() const { return noneSelected_; }
    bool artNetChecked() const { return artNetChecked_; }
    QString artNetHostText() const { return artNetHostText_; }
    QStringList deviceListTexts() const { return deviceListTexts_; }
    QList<int> deviceListPorts() const { return deviceListPorts_; }

    // WidgetReportTarget: what the driver shows while it talks to widgets.
    void setInfoText(const QString& text) override;
    void setResultText(const QString& text) override;
    void addFoundPort(const QString& text, int port) override;

    static constexpr int kLowestPort = 1;
    static constexpr int kHighestPort = 255;

signals:
    void changed();

private:
    void create();
    // portNumber := the port text rounded down, when that is a port number; otherwise the text
    // shows the port number in force again.
    void takePortNumber();
    void applySacnForm();
    // The OLA choice the fields make; nothing (with a message) when they make none.
    std::optional<OlaChoice> olaFormChoice();

    Console& console_;
    OutputDispatch& dispatch_;
    UsbProDriver& usbPro_;
    DialogService& dialogs_;
    ArtNetControl* artnet_;
    SacnControl* sacn_ = nullptr;
    OlaOutput* ola_ = nullptr;

    bool created_ = false;
    QString infoText_;
    QString commPortText_;
    QString resultText_;
    bool usbProSelected_ = false;
    bool noneSelected_ = false;
    // The creation steps of this showing closed the device; the port number the showing found.
    bool closedAtCreation_ = false;
    int portAtShowing_ = 1;
    std::function<QString()> openDmxTest_;
    bool artNetChecked_ = false;
    QString artNetHostText_;
    SacnForm sacnForm_;
    bool olaSelected_ = false;
    QString olaUniverseText_;
    QString olaPortText_;
    QStringList deviceListTexts_;
    QList<int> deviceListPorts_;
};
