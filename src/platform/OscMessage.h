#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// One argument of an OSC message, by its type tag: 'i' int32, 'h' int64, 'f' float32, 'd' double,
// 's' string, 'T' true, 'F' false; any other tag is kept with its letter so that a map can refuse it.
struct OscArgument {
    char type = 'i';
    std::int64_t integer = 0; // i, h, T (1), F (0)
    double real = 0;          // f, d
    QString text;             // s, S

    bool operator==(const OscArgument&) const = default;
    static OscArgument ofInt(std::int64_t v) { return {'i', v, 0, {}}; }
    static OscArgument ofFloat(double v) { return {'f', 0, v, {}}; }
    static OscArgument ofString(const QString& v) { return {'s', 0, 0, v}; }
};

// One OSC message with the address of the client that sent it (IPv4 text and UDP port), or the
// client it goes to.
struct OscMessage {
    QString path; // "/lanternworks/go"
    std::vector<OscArgument> arguments;
    QString host;
    std::uint16_t port = 0;

    bool operator==(const OscMessage&) const = default;
};
