#include "platform/devices/OscDatagram.h"

#include <lo/lo.h>

#include <QtEndian>
#include <cstring>
#include <memory>

namespace osc_datagram {

namespace {

const QByteArray kBundleTag("#bundle", 8); // with its terminating zero
constexpr qsizetype kBundleHeader = 16;    // the tag and an 8-byte time tag
// Bundles inside bundles are legal; this deep is more than any sender needs.
constexpr int kDeepestBundle = 8;

struct MessageFree {
    void operator()(lo_message m) const { lo_message_free(m); }
};
using MessagePtr = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageFree>;

// liblo hands the arguments back in host order but only 4-byte aligned inside its buffer, so
// 64-bit values are copied out byte-wise rather than read through the lo_arg union.
template <typename T> T readAt(const char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

OscArgument argumentOf(char type, const lo_arg* arg)
{
    const char* bytes = reinterpret_cast<const char*>(arg);
    OscArgument a;
    a.type = type;
    switch (type) {
    case 'i':
        a.integer = readAt<std::int32_t>(bytes);
        break;
    case 'h':
        a.integer = readAt<std::int64_t>(bytes);
        break;
    case 'f':
        a.real = readAt<float>(bytes);
        break;
    case 'd':
        a.real = readAt<double>(bytes);
        break;
    case 's':
    case 'S':
        a.text = QString::fromUtf8(bytes);
        break;
    case 'T':
        a.integer = 1;
        break;
    case 'F':
        a.integer = 0;
        break;
    default:
        break; // kept with its letter only: no address of the console takes it
    }
    return a;
}

std::optional<OscMessage> decodeMessage(const char* data, qsizetype size)
{
    int result = 0;
    // liblo copies the bytes it keeps; it reads them through a non-const pointer only.
    MessagePtr message(lo_message_deserialise(const_cast<char*>(data), std::size_t(size), &result));
    if (!message)
        return std::nullopt;
    OscMessage decoded;
    // A deserialised message starts with its path, checked and terminated within `size`.
    decoded.path = QString::fromUtf8(data);
    const char* types = lo_message_get_types(message.get());
    lo_arg** argv = lo_message_get_argv(message.get());
    const int count = lo_message_get_argc(message.get());
    decoded.arguments.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        decoded.arguments.push_back(argumentOf(types[i], argv[i]));
    return decoded;
}

bool decodeInto(const char* data, qsizetype size, int depth, std::vector<OscMessage>& out)
{
    if (size < kBundleTag.size() ||
        std::memcmp(data, kBundleTag.constData(), std::size_t(kBundleTag.size())) != 0) {
        std::optional<OscMessage> message = decodeMessage(data, size);
        if (!message)
            return false;
        out.push_back(std::move(*message));
        return true;
    }
    if (depth >= kDeepestBundle || size < kBundleHeader)
        return false;
    for (qsizetype at = kBundleHeader; at < size;) {
        if (size - at < 4)
            return false;
        const qint32 length = qFromBigEndian<qint32>(data + at);
        at += 4;
        if (length <= 0 || length % 4 != 0 || length > size - at)
            return false;
        if (!decodeInto(data + at, length, depth + 1, out))
            return false;
        at += length;
    }
    return true;
}

} // namespace

std::optional<std::vector<OscMessage>> decode(const QByteArray& datagram)
{
    std::vector<OscMessage> messages;
    if (!decodeInto(datagram.constData(), datagram.size(), 0, messages))
        return std::nullopt;
    return messages;
}

namespace {

// An OSC string: its bytes up to the first zero, a zero, and zeros up to a multiple of four.
void appendString(QByteArray& out, const QByteArray& text)
{
    const qsizetype end = text.indexOf('\0');
    const qsizetype length = end < 0 ? text.size() : end;
    out.append(text.constData(), length);
    out.append(4 - length % 4, '\0');
}

template <typename T> void appendBigEndian(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

// Appends the message's bytes to `out`; false (and nothing appended) when the path is not an OSC
// address. Written out here rather than through liblo: feedback encodes thousands of messages a
// second during a fade, and liblo allocates several times for each.
bool appendMessage(QByteArray& out, const OscMessage& message)
{
    const QByteArray path = message.path.toUtf8();
    if (!path.startsWith('/') || path.contains('\0'))
        return false;
    appendString(out, path);
    QByteArray tags(",");
    for (const OscArgument& a : message.arguments) {
        switch (a.type) {
        case 'i':
            tags += a.integer >= INT32_MIN && a.integer <= INT32_MAX ? 'i' : 'h';
            break;
        case 'h':
        case 'f':
        case 'd':
        case 's':
        case 'S':
        case 'T':
        case 'F':
        case 'I':
            tags += a.type;
            break;
        default:
            tags += 'N';
            break;
        }
    }
    appendString(out, tags);
    for (std::size_t i = 0; i < message.arguments.size(); ++i) {
        const OscArgument& a = message.arguments[i];
        switch (tags[qsizetype(i) + 1]) {
        case 'i':
            appendBigEndian<qint32>(out, qint32(a.integer));
            break;
        case 'h':
            appendBigEndian<qint64>(out, a.integer);
            break;
        case 'f':
            appendBigEndian<float>(out, float(a.real));
            break;
        case 'd':
            appendBigEndian<double>(out, a.real);
            break;
        case 's':
        case 'S':
            appendString(out, a.text.toUtf8());
            break;
        default:
            break; // T, F, I and N carry no bytes
        }
    }
    return true;
}

} // namespace

QByteArray encode(const OscMessage& message)
{
    QByteArray bytes;
    appendMessage(bytes, message);
    return bytes;
}

std::vector<QByteArray> pack(std::span<const OscMessage> messages, qsizetype largest)
{
    std::vector<QByteArray> datagrams;
    QByteArray bundle;
    int count = 0;
    // A datagram of one message goes as the plain message: the bundle's head and its length cut off.
    const auto flush = [&] {
        if (count == 1)
            datagrams.push_back(bundle.sliced(kBundleHeader + 4));
        else if (count > 1)
            datagrams.push_back(bundle);
        count = 0;
    };
    QByteArray element;
    for (const OscMessage& message : messages) {
        element.resize(4);
        if (!appendMessage(element, message))
            continue;
        qToBigEndian<qint32>(qint32(element.size() - 4), element.data());
        if (count > 0 && bundle.size() + element.size() > largest)
            flush();
        if (count == 0) {
            bundle = kBundleTag;
            // Time tag 1: "immediately", the one the console means.
            bundle.append(QByteArray("\0\0\0\0\0\0\0\1", 8));
        }
        bundle.append(element);
        ++count;
    }
    flush();
    return datagrams;
}

} // namespace osc_datagram
