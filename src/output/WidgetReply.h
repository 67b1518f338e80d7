#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// What one text received from a DMX USB Pro says, decoded without side effects; the driver
// applies it to its state and shows its texts.
struct WidgetReply {
    // The message's label; -1 too short, -2 no start delimiter, -3 too long.
    int code = 0;
    // Hex of everything received, for the device dialog's info line.
    QString infoText;
    // For the dialog's result line, when the reply sets it.
    std::optional<QString> resultText;
    // A message for the operator, when the reply is faulty.
    std::optional<QString> message;
    // Get Widget Parameters reply: the bytes present of firmware low, firmware high, break time,
    // mark-after-break time and output rate, in this order (fewer when the reply was cut short).
    QByteArray parameters;
    // Get Widget Serial Number reply: the serial number, most significant byte first.
    std::optional<QString> serialNumber;
};

// Decodes one received text: the part from the first 0x7E up to its end delimiter.
WidgetReply parseWidgetReply(QByteArrayView received);
