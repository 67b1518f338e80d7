#include "output/DeviceDialogLogic.h"

#include "engine/Console.h"
#include "engine/Values.h"
#include "output/ArtNetControl.h"
#include "output/OutputDispatch.h"
#include "output/SacnControl.h"
#include "output/UsbProDriver.h"
#include "platform/DialogService.h"

DeviceDialogLogic::DeviceDialogLogic(Console& console, OutputDispatch& dispatch, UsbProDriver& usbPro,
                                     DialogService& dialogs, ArtNetControl* artnet)
    : console_(console), dispatch_(dispatch), usbPro_(usbPro), dialogs_(dialogs), artnet_(artnet)
{
    usbPro_.setReportTarget(this);
}

DeviceDialogLogic::~DeviceDialogLogic() { usbPro_.setReportTarget(nullptr); }

void DeviceDialogLogic::aboutToShow()
{
    if (!created_)
        create();
}

void DeviceDialogLogic::create()
{
    created_ = true;
    infoText_ = QStringLiteral("Info");
    commPortText_ = QStringLiteral("1");
    resultText_ = QStringLiteral("Test Result");
    usbProSelected_ = false;
    deviceListTexts_.clear();
    deviceListPorts_.clear();
    artNetChecked_ = console_.artnetEnabled;
    artNetHostText_ = console_.artnetHost;
    if (sacn_)
        sacnForm_ = SacnForm::of(sacn_->sacnChoice());

    dispatch_.stopOutputTick();
    dispatch_.closeOutputDevice();
    infoText_ = QStringLiteral("Current Device: ") + console_.deviceType;
    commPortText_ = values::paddedForm(console_.portNumber);
    if (console_.deviceType == QLatin1String(kDmxUsbPro)) {
        infoText_ += QStringLiteral(" on port: ") + values::wholeNumber(console_.portNumber);
        usbProSelected_ = true;
        usbPro_.scanComPorts();
    }
    emit changed();
}

void DeviceDialogLogic::chooseOpenDmxUsb()
{
    usbProSelected_ = false;
    emit changed();
}

void DeviceDialogLogic::chooseUsbPro()
{
    usbProSelected_ = true;
    usbPro_.scanComPorts();
    emit changed();
}

void DeviceDialogLogic::takePortNumber()
{
    const double port = values::floorOf(values::numericValue(commPortText_));
    if (port >= kLowestPort && port <= kHighestPort)
        console_.portNumber = int(port);
    else
        commPortText_ = values::paddedForm(console_.portNumber);
}

void DeviceDialogLogic::test()
{
    takePortNumber();
    const UsbProDriver::TestResult result = usbPro_.testWidget();
    switch (result.outcome) {
    case UsbProDriver::TestOutcome::PortFailed:
        emit changed();
        dialogs_.message(QStringLiteral("Failed to open USB DMX Pro on comm port: ") +
                         values::paddedForm(console_.portNumber));
        return;
    case UsbProDriver::TestOutcome::NothingReceived:
        resultText_ = QStringLiteral("Nothing Recieved");
        break;
    case UsbProDriver::TestOutcome::Replied:
        resultText_ = values::paddedForm(result.code);
        break;
    }
    emit changed();
}

void DeviceDialogLogic::ok()
{
    dispatch_.startOutputTick();
    // A dialog shown again after OK has left the device open: a change of device lets the old one
    // go, so the Pro's serial port is never held (or written) while another device runs.
    const QString chosen = QString::fromLatin1(usbProSelected_ ? kDmxUsbPro : kOpenDmxUsb);
    if (console_.deviceType != chosen)
        dispatch_.closeOutputDevice();
    // A serial port that Test left open is of no use once the Open DMX USB is chosen, and it may be
    // the Open DMX USB itself (its serial driver names it too).
    if (!usbProSelected_)
        usbPro_.closeUsbPro();
    if (usbProSelected_) {
        console_.deviceType = QString::fromLatin1(kDmxUsbPro);
        takePortNumber();
    } else {
        console_.deviceType = QString::fromLatin1(kOpenDmxUsb);
    }
    dispatch_.openOutputDevice();
    console_.artnetEnabled = artNetChecked_;
    console_.artnetHost = artNetHostText_.trimmed();
    if (artnet_)
        artnet_->applyArtNetChoice();
    applySacnForm();
    emit changed();
}

void DeviceDialogLogic::applySacnForm()
{
    if (!sacn_)
        return;
    const auto choice = sacnForm_.choice(sacn_->sacnChoice());
    if (const QString* problem = std::get_if<QString>(&choice)) {
        dialogs_.message(*problem);
        return;
    }
    sacn_->applySacnChoice(std::get<SacnChoice>(choice));
}

void DeviceDialogLogic::setInfoText(const QString& text)
{
    infoText_ = text;
    emit changed();
}

void DeviceDialogLogic::setResultText(const QString& text)
{
    resultText_ = text;
    emit changed();
}

void DeviceDialogLogic::addFoundPort(const QString& text, int port)
{
    deviceListTexts_ << text;
    deviceListPorts_ << port;
    emit changed();
}
