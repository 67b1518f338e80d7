#include "output/DeviceDialogLogic.h"

#include "engine/Console.h"
#include "engine/Values.h"
#include "output/ArtNetControl.h"
#include "output/OlaOutput.h"
#include "output/OutputDispatch.h"
#include "output/SacnControl.h"
#include "output/SacnSettings.h"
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
    portAtShowing_ = console_.portNumber;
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
    noneSelected_ = false;
    deviceListTexts_.clear();
    deviceListPorts_.clear();
    artNetChecked_ = console_.artnetEnabled;
    artNetHostText_ = console_.artnetHost;
    if (sacn_)
        sacnForm_ = SacnForm::of(sacn_->sacnChoice());
    olaSelected_ = ola_ && console_.deviceType == QLatin1String(kOlaDaemon);
    if (ola_) {
        olaUniverseText_ = QString::number(ola_->choice().universe);
        olaPortText_ = QString::number(ola_->choice().rpcPort);
    }

    dispatch_.stopOutputTick();
    dispatch_.closeOutputDevice();
    closedAtCreation_ = true;
    // A device type that names no device (also one edited in the settings) shows as None.
    noneSelected_ = !olaSelected_ && console_.deviceType != QLatin1String(kDmxUsbPro) &&
                    console_.deviceType != QLatin1String(kOpenDmxUsb);
    infoText_ = QStringLiteral("Current Device: ") + console_.deviceType;
    commPortText_ = values::paddedForm(console_.portNumber);
    if (console_.deviceType == QLatin1String(kDmxUsbPro)) {
        infoText_ += QStringLiteral(" on port: ") + values::wholeNumber(console_.portNumber);
        usbProSelected_ = true;
        usbPro_.scanComPorts();
    }
    emit changed();
}

void DeviceDialogLogic::chooseNone()
{
    usbProSelected_ = false;
    olaSelected_ = false;
    noneSelected_ = true;
    emit changed();
}

void DeviceDialogLogic::chooseOpenDmxUsb()
{
    usbProSelected_ = false;
    olaSelected_ = false;
    noneSelected_ = false;
    emit changed();
}

void DeviceDialogLogic::chooseOla()
{
    usbProSelected_ = false;
    olaSelected_ = ola_ != nullptr;
    noneSelected_ = !olaSelected_;
    emit changed();
}

void DeviceDialogLogic::chooseUsbPro()
{
    usbProSelected_ = true;
    olaSelected_ = false;
    noneSelected_ = false;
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
    if (!usbProSelected_) {
        if (noneSelected_) {
            resultText_ = QStringLiteral("No device: the output monitor shows the levels");
        } else if (olaSelected_) {
            const std::optional<OlaChoice> choice = olaFormChoice();
            if (!choice)
                return;
            resultText_ = ola_->daemonAnswers(choice->rpcPort)
                              ? QStringLiteral("The OLA daemon answers on RPC port %1").arg(choice->rpcPort)
                              : QStringLiteral("Nothing answers on RPC port %1: is olad running?").arg(choice->rpcPort);
        } else {
            resultText_ = openDmxTest_ ? openDmxTest_() : QStringLiteral("Enttec Open DMX USB: no test");
        }
        emit changed();
        return;
    }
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
    const std::optional<OlaChoice> olaChoice = olaSelected_ ? olaFormChoice() : std::nullopt;
    // Fields that make no OLA choice leave the device in force as it was.
    const QString chosen = olaSelected_ && !olaChoice ? console_.deviceType
                                                      : QString::fromLatin1(olaSelected_      ? kOlaDaemon
                                                                            : usbProSelected_ ? kDmxUsbPro
                                                                            : noneSelected_   ? kNoDevice
                                                                                              : kOpenDmxUsb);
    if (console_.deviceType != chosen || (olaChoice && *olaChoice != ola_->choice()))
        dispatch_.closeOutputDevice();
    if (olaChoice)
        ola_->setChoice(*olaChoice);
    // A serial port that Test left open is of no use once the Open DMX USB is chosen, and it may be
    // the Open DMX USB itself (its serial driver names it too).
    if (!usbProSelected_)
        usbPro_.closeUsbPro();
    if (usbProSelected_)
        takePortNumber();
    console_.deviceType = chosen;
    dispatch_.openOutputDevice();
    console_.artnetEnabled = artNetChecked_;
    console_.artnetHost = artNetHostText_.trimmed();
    if (artnet_)
        artnet_->applyArtNetChoice();
    applySacnForm();
    closedAtCreation_ = false;
    emit changed();
}

void DeviceDialogLogic::cancel()
{
    created_ = false;
    // Test may have taken another port number; the device in force keeps its own.
    console_.portNumber = portAtShowing_;
    if (!closedAtCreation_)
        return; // shown again after OK: the device was never closed
    closedAtCreation_ = false;
    // A port Test left open is let go unless the Pro is the device in force, which opens its own.
    if (console_.deviceType != QLatin1String(kDmxUsbPro))
        usbPro_.closeUsbPro();
    dispatch_.startOutputTick();
    dispatch_.openOutputDevice();
}

std::optional<OlaChoice> DeviceDialogLogic::olaFormChoice()
{
    const auto universe = sacn_settings::wholeNumberIn(olaUniverseText_, 0, int(OlaChoice::kHighestUniverse));
    const auto port = sacn_settings::wholeNumberIn(olaPortText_, 1, 65535);
    if (!universe) {
        dialogs_.message(QStringLiteral("OLA not chosen: the OLA universe must be a whole number from 0 to 2147483647: ") +
                         olaUniverseText_.trimmed());
        return std::nullopt;
    }
    if (!port) {
        dialogs_.message(QStringLiteral("OLA not chosen: the RPC port must be a whole number from 1 to 65535: ") +
                         olaPortText_.trimmed());
        return std::nullopt;
    }
    return OlaChoice{unsigned(*universe), std::uint16_t(*port)};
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
