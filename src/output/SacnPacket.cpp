#include "output/SacnPacket.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kAcnPacketIdentifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr std::uint32_t kVectorRootData = 0x00000004;
constexpr std::uint32_t kVectorRootExtended = 0x00000008;
constexpr std::uint32_t kVectorFramingData = 0x00000002;
constexpr std::uint32_t kVectorFramingDiscovery = 0x00000002;
constexpr std::uint32_t kVectorDiscoveryUniverseList = 0x00000001;
constexpr std::uint8_t kVectorDmpSetProperty = 0x02;
constexpr std::uint8_t kDmpAddressAndDataType = 0xA1;
constexpr int kLowestPriority = 1;
constexpr int kHighestPriority = 200;

// Field offsets shared by both packets.
constexpr int kRootFlagsAndLength = 16;
constexpr int kRootVector = 18;
constexpr int kCid = 22;
constexpr int kFramingFlagsAndLength = 38;
constexpr int kFramingVector = 40;
constexpr int kSourceName = 44;

// Data packet offsets.
constexpr int kPriority = 108;
constexpr int kSequence = 111;
constexpr int kOptions = 112;
constexpr int kUniverse = 113;
constexpr int kDmpFlagsAndLength = 115;
constexpr int kSlotsStart = 126;

void put16(std::uint8_t* p, int value)
{
    p[0] = std::uint8_t((value >> 8) & 0xFF);
    p[1] = std::uint8_t(value & 0xFF);
}

void put32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(value >> (24 - 8 * i));
}

// A PDU's flags (0x7: length, vector, header and data all present) and its length from `offset`
// to the end of a packet of `size` bytes.
void putFlagsAndLength(std::uint8_t* packet, int offset, int size)
{
    put16(packet + offset, 0x7000 | (size - offset));
}

// Root layer and the framing layer's head (vector and source name), common to both packets.
void putHead(std::uint8_t* p, int size, std::uint32_t rootVector, std::uint32_t framingVector,
             const QByteArray& cid, const QByteArray& sourceName)
{
    put16(p, 0x0010); // preamble size
    put16(p + 2, 0);  // postamble size
    std::memcpy(p + 4, kAcnPacketIdentifier, sizeof kAcnPacketIdentifier);
    putFlagsAndLength(p, kRootFlagsAndLength, size);
    put32(p + kRootVector, rootVector);
    std::memcpy(p + kCid, cid.constData(), SacnPacket::kCidSize);
    putFlagsAndLength(p, kFramingFlagsAndLength, size);
    put32(p + kFramingVector, framingVector);
    std::memcpy(p + kSourceName, sourceName.constData(), SacnPacket::kSourceNameSize);
}

// The name as UTF-8 in 64 bytes, cut at a character boundary so a zero byte always ends it.
QByteArray sourceNameField(const QString& name)
{
    QByteArray utf8;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QByteArray next = name.mid(i, length).toUtf8();
        if (utf8.size() + next.size() > SacnPacket::kSourceNameSize - 1)
            break;
        utf8 += next;
        i += length;
    }
    utf8.resize(SacnPacket::kSourceNameSize, '\0');
    return utf8;
}

} // namespace

SacnPacket::SacnPacket(const QByteArray& cid, const QString& sourceName, int universe, int priority)
    : data_(kDataPacketSize, '\0'), cid_(cid.left(kCidSize)), sourceName_(sourceNameField(sourceName)),
      universe_(std::clamp(universe, kLowestUniverse, kHighestUniverse))
{
    cid_.resize(kCidSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(data_.data());
    putHead(p, kDataPacketSize, kVectorRootData, kVectorFramingData, cid_, sourceName_);
    p[kPriority] = std::uint8_t(std::clamp(priority, kLowestPriority, kHighestPriority));
    // 109..110 synchronization address: 0, no synchronization.
    put16(p + kUniverse, universe_);
    putFlagsAndLength(p, kDmpFlagsAndLength, kDataPacketSize);
    p[117] = kVectorDmpSetProperty;
    p[118] = kDmpAddressAndDataType;
    put16(p + 119, 0);          // first property address
    put16(p + 121, 1);          // address increment
    put16(p + 123, kSlots + 1); // property value count: the start code and the slots
    // 125: start code 0 (dimmer levels).
}

const QByteArray& SacnPacket::dataPacket(const std::uint8_t* levels, std::uint8_t sequence, bool terminated)
{
    auto* p = reinterpret_cast<std::uint8_t*>(data_.data());
    p[kSequence] = sequence;
    p[kOptions] = terminated ? kOptionStreamTerminated : 0;
    std::memcpy(p + kSlotsStart, levels, kSlots);
    return data_;
}

QByteArray SacnPacket::discoveryPacket() const
{
    QByteArray packet(kDiscoveryPacketSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(packet.data());
    putHead(p, kDiscoveryPacketSize, kVectorRootExtended, kVectorFramingDiscovery, cid_, sourceName_);
    // 108..111 reserved: 0.
    putFlagsAndLength(p, 112, kDiscoveryPacketSize);
    put32(p + 114, kVectorDiscoveryUniverseList);
    p[118] = 0; // page
    p[119] = 0; // last page
    put16(p + 120, universe_);
    return packet;
}

QString SacnPacket::multicastAddress(int universe)
{
    return QStringLiteral("239.255.%1.%2").arg((universe >> 8) & 0xFF).arg(universe & 0xFF);
}
