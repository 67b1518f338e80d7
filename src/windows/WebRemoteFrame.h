#pragma once

#include "webremote/WebRemoteSettings.h"

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class WebRemote;

// The Show Control dialog's "Web remote" frame: on or off, the port, whether other devices may
// connect, and while they may, the pairing code with New code, the wrong codes that came and from
// where, the page's address as a QR code, and the paired devices with Revoke. Shows and forwards; the web
// remote keeps the settings.
class WebRemoteFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit WebRemoteFrame(WebRemote& web, QWidget* parent = nullptr);

    WebRemoteSettings formSettings() const;
    // Applies the form; returns what could not be done (empty when all went well).
    QString apply();

private:
    void showState();
    void showDevices();
    void showWrongCodes();
    void revoke();

    WebRemote& web_;
    QCheckBox* enabled_ = nullptr;
    QSpinBox* port_ = nullptr;
    QCheckBox* network_ = nullptr;
    QLabel* address_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* qr_ = nullptr;
    QLabel* qrHint_ = nullptr;
    QPushButton* newCode_ = nullptr;
    QLabel* wrongCodes_ = nullptr;
    QListWidget* devices_ = nullptr;
    QPushButton* revoke_ = nullptr;
    QPushButton* endRigCheck_ = nullptr;
};
