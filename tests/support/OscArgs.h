#pragma once

#include "platform/OscMessage.h"

#include <QStringList>
#include <cmath>
#include <limits>

// OSC arguments written compactly for test tables: items separated by "|", each a type tag and
// its value: "i:50|f:0.5|s:25.5|T|F|I|h:7|d:2.5". "f:nan" and "f:inf" give those floats; a tag
// without a value (b, N, m) gives an argument of that type only.
inline std::vector<OscArgument> oscArgs(const QString& spec)
{
    std::vector<OscArgument> args;
    for (const QString& item : spec.split(u'|', Qt::SkipEmptyParts)) {
        OscArgument a;
        a.type = char(item.at(0).unicode());
        const QString value = item.mid(2);
        switch (a.type) {
        case 'i':
        case 'h':
            a.integer = value.toLongLong();
            break;
        case 'f':
        case 'd':
            a.real = value == QLatin1String("nan")   ? std::numeric_limits<double>::quiet_NaN()
                     : value == QLatin1String("inf") ? std::numeric_limits<double>::infinity()
                                                     : value.toDouble();
            if (a.type == 'f')
                a.real = double(float(a.real)); // as it came off the wire
            break;
        case 's':
        case 'S':
            a.text = value;
            break;
        case 'T':
            a.integer = 1;
            break;
        default:
            break;
        }
        args.push_back(a);
    }
    return args;
}

inline OscMessage oscMessage(const QString& path, const QString& spec = {},
                             const QString& host = QStringLiteral("127.0.0.1"), std::uint16_t port = 9000)
{
    return OscMessage{path, oscArgs(spec), host, port};
}
