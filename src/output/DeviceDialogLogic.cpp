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
    olaSelected_ = ola_ && console_.deviceType == QLatin1String(kOlaDaemon);
    if (ola_) {
        olaUniverseText_ = QString::number(ola_->choice().universe);
        olaPortText_ = QString::number(ola_->choice().rpcPort);
    }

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
    olaSelected_ = false;
    emit changed();
}

void DeviceDialogLogic::chooseOla()
{
    usbProSelected_ = false;
    olaSelected_ = ola_ != nullptr;
    emit changed();
}

void DeviceDialogLogic::chooseUsbPro()
{
    usbProSelected_ = true;
    olaSelected_ = false;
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
    const std::optional<OlaChoice> olaChoice = olaSelected_ ? olaFormChoice() : std::nullopt;
    // Fields that make no OLA choice leave the device in force as it was.
    const QString chosen = olaSelected_ && !olaChoice ? console_.deviceType
                                                      : QString::fromLatin1(olaSelected_    ? kOlaDaemon
                                                                            : usbProSelected_ ? kDmxUsbPro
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
    emit changed();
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
