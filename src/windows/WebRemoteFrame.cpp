/*
 * Builds the web remote's settings frame, fills the form from the settings the web remote keeps,
 * and redraws from what actually runs. The constructor wires the two ticks, the buttons and the
 * web remote's pairingChanged and wrongCodesChanged signals to showState, showWrongCodes and
 * revoke. apply() hands the form to the web remote and redraws. showState is the full redraw; it
 * ends by calling showWrongCodes and showDevices, which also run alone when only their part
 * changes.
 */
#include "windows/WebRemoteFrame.h"

#include "platform/gui/QrCode.h"
#include "windows/WebRemote.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

WebRemoteFrame::WebRemoteFrame(WebRemote& web, QWidget* parent)
    : QGroupBox(QStringLiteral("Web remote"), parent), web_(web)
{
    setObjectName(QStringLiteral("fraWebRemote"));
    enabled_ = new QCheckBox(QStringLiteral("Serve the &web remote (a phone or tablet as the remote)"), this);
    enabled_->setObjectName(QStringLiteral("chkWebRemote"));
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("spnWebPort"));
    // Ports below 1024 are out of range here; the spin box clamps a stored value outside 1024 to
    // 65535 into that range when it is set below.
    port_->setRange(1024, 65535);
    network_ = new QCheckBox(QStringLiteral("Allow other de&vices (they pair once with the code)"), this);
    network_->setObjectName(QStringLiteral("chkWebNetwork"));
    network_->setToolTip(
        QStringLiteral("Otherwise only a browser on this computer; the OSC allowed senders apply too"));
    address_ = new QLabel(this);
    address_->setObjectName(QStringLiteral("lblWebAddress"));
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("lblPairingCode"));
    QFont big = code_->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    code_->setFont(big);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    newCode_ = new QPushButton(QStringLiteral("&New code"), this);
    newCode_->setObjectName(QStringLiteral("cmdNewCode"));
    newCode_->setToolTip(
        QStringLiteral("A new pairing code; it also lets every address that typed wrong codes try again"));
    wrongCodes_ = new QLabel(this);
    wrongCodes_->setObjectName(QStringLiteral("lblWrongCodes"));
    wrongCodes_->setWordWrap(true);
    qr_ = new QLabel(this);
    qr_->setObjectName(QStringLiteral("picWebQr"));
    qrHint_ = new QLabel(this);
    qrHint_->setObjectName(QStringLiteral("lblQrHint"));
    qrHint_->setWordWrap(true);
    devices_ = new QListWidget(this);
    devices_->setObjectName(QStringLiteral("lstPairedDevices"));
    // Tall enough for about four rows, each one font line plus 4 pixels: a 16 px font gives 80 px.
    devices_->setMaximumHeight(4 * (fontMetrics().height() + 4));
    revoke_ = new QPushButton(QStringLiteral("Re&voke"), this);
    revoke_->setObjectName(QStringLiteral("cmdRevoke"));
    endRigCheck_ = new QPushButton(QStringLiteral("End rig check"), this);
    endRigCheck_->setObjectName(QStringLiteral("cmdEndRigCheck"));

    auto* form = new QFormLayout;
    form->addRow(enabled_);
    form->addRow(QStringLiteral("TCP port:"), port_);
    form->addRow(network_);
    form->addRow(QStringLiteral("Address:"), address_);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(code_);
    codeRow->addWidget(newCode_);
    codeRow->addStretch(1);
    form->addRow(QStringLiteral("Pairing code:"), codeRow);
    form->addRow(wrongCodes_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(revoke_);
    buttons->addStretch(1);
    buttons->addWidget(endRigCheck_);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(qrHint_);
    left->addWidget(new QLabel(QStringLiteral("Paired devices:"), this));
    left->addWidget(devices_);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(qr_, 0, Qt::AlignTop);

    // The form starts from the settings the web remote holds; ticking or changing anything does
    // nothing to the server until apply() is called.
    const WebRemoteSettings s = web_.settings();
    enabled_->setChecked(s.enabled);
    port_->setValue(s.port);
    network_->setChecked(s.allowNetwork);
    // A toggle only redraws: it enables or disables the port and network controls, while the
    // address, code and QR code still follow the applied settings.
    connect(enabled_, &QCheckBox::toggled, this, &WebRemoteFrame::showState);
    connect(network_, &QCheckBox::toggled, this, &WebRemoteFrame::showState);
    connect(revoke_, &QPushButton::clicked, this, &WebRemoteFrame::revoke);
    // Redrawn at once so the button's enabled state follows rigCheck().on() after the rig check is
    // ended.
    connect(endRigCheck_, &QPushButton::clicked, this, [this] {
        web_.endRigCheck();
        showState();
    });
    // No redraw here; the frame redraws through the pairingChanged connection below.
    connect(newCode_, &QPushButton::clicked, this, [this] { web_.newPairingCode(); });
    connect(&web_, &WebRemote::pairingChanged, this, &WebRemoteFrame::showState);
    connect(&web_, &WebRemote::wrongCodesChanged, this, &WebRemoteFrame::showWrongCodes);
    showState();
}

WebRemoteSettings WebRemoteFrame::formSettings() const
{
    WebRemoteSettings s;
    s.enabled = enabled_->isChecked();
    s.port = port_->value();
    s.allowNetwork = network_->isChecked();
    return s;
}

QString WebRemoteFrame::apply()
{
    // The frame redraws whether or not the web remote reports a problem, so it shows what runs
    // after the attempt; the caller gets the problem text, empty on success.
    const QString problem = web_.apply(formSettings());
    showState();
    return problem;
}

// What is shown follows what runs, not what the form says until it is applied.
void WebRemoteFrame::showState()
{
    port_->setEnabled(enabled_->isChecked());
    network_->setEnabled(enabled_->isChecked());
    const bool serving = web_.running();
    // Read from the applied settings, not the form's tick, so an unapplied "Allow other devices"
    // shows no code.
    const bool pairing = serving && web_.settings().allowNetwork;
    const QString url = web_.pageUrl();
    address_->setText(serving ? url : QStringLiteral("(not serving)"));
    code_->setText(pairing ? web_.pairingCode() : QStringLiteral("-"));
    code_->setToolTip(pairing
                          ? QStringLiteral("Type this code on the device once; it changes after each pairing")
                          : QStringLiteral("Only needed when other devices are allowed"));
    // A code only where a phone can use it: while other devices are allowed, and with an address
    // of this computer's network in it.
    const bool reachable = pairing && !url.startsWith(QLatin1String("http://127."));
    const QImage qr = reachable ? qr_code::image(url, 3) : QImage();
    // A null image clears the picture and hides the label, so the frame takes no room for it.
    qr_->setPixmap(qr.isNull() ? QPixmap() : QPixmap::fromImage(qr));
    qr_->setVisible(!qr.isNull());
    // Chosen in order: not serving gives no hint; serving without other devices gives the
    // tick-and-apply hint; other devices allowed but only a loopback address gives the network
    // hint; otherwise no hint.
    qrHint_->setText(!serving ? QString()
                     : !pairing
                         ? QStringLiteral("To run the console from a phone: tick \"Allow other devices\" and press "
                                          "Apply; a code to scan appears here.")
                     : !reachable ? QStringLiteral("This computer is on no network a phone can reach: join the "
                                                   "venue's Wi-Fi or cable, then press Apply.")
                                  : QString());
    // An empty hint is hidden so it leaves no blank row.
    qrHint_->setVisible(!qrHint_->text().isEmpty());
    newCode_->setEnabled(pairing);
    endRigCheck_->setEnabled(web_.rigCheck().on());
    showWrongCodes();
    showDevices();
}

void WebRemoteFrame::showWrongCodes()
{
    const QString report = web_.wrongCodesReport();
    wrongCodes_->setText(report);
    wrongCodes_->setVisible(!report.isEmpty());
}

void WebRemoteFrame::showDevices()
{
    // Rebuilt from scratch each time, so a revoked or newly paired device never lingers or shows
    // twice.
    devices_->clear();
    for (const PairedTokens::Device& device : web_.pairedDevices()) {
        auto* item = new QListWidgetItem(
            device.label + QStringLiteral("  (paired ") + device.pairedAt + QLatin1Char(')'), devices_);
        // The hash kept with each row is what revoke() hands to the web remote; the shown text is
        // only for the operator.
        item->setData(Qt::UserRole, device.hash);
    }
    // Enabled while any device is listed, even with none selected; revoke() then does nothing when
    // no row is current.
    revoke_->setEnabled(devices_->count() > 0);
}

void WebRemoteFrame::revoke()
{
    const QListWidgetItem* item = devices_->currentItem();
    if (!item)
        return;
    web_.revoke(item->data(Qt::UserRole).toByteArray());
    // Only the list is redrawn here, from the web remote's devices after the revoke.
    showDevices();
}
