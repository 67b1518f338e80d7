#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// E1.31 (sACN) packets of one source for one universe, byte for byte: the data packet that carries
// the 512 slots and the universe discovery packet that names the universe. The fixed fields (CID,
// source name, priority, universe) are laid out once; each data packet then only takes the slots,
// the sequence number and the options.
class SacnPacket {
public:
    static constexpr std::uint16_t kPort = 5568;
    static constexpr int kSlots = 512;
    static constexpr int kDataPacketSize = 126 + kSlots; // 638
    static constexpr int kDiscoveryPacketSize = 122;     // one universe in the list
    static constexpr int kCidSize = 16;
    static constexpr int kSourceNameSize = 64;
    static constexpr int kLowestUniverse = 1;
    static constexpr int kHighestUniverse = 63999;
    static constexpr int kDiscoveryUniverse = 64214;
    static constexpr std::uint8_t kOptionStreamTerminated = 0x40;

    // `cid` holds 16 bytes (fewer are padded with zero bytes); `sourceName` is cut to 63 bytes of
    // UTF-8 so it stays zero-terminated; universe and priority are held within their ranges.
    SacnPacket(const QByteArray& cid, const QString& sourceName, int universe, int priority);

    // The data packet for `levels` (slots 1..512). The returned packet is this object's buffer:
    // valid until the next call.
    const QByteArray& dataPacket(const std::uint8_t* levels, std::uint8_t sequence, bool terminated = false);
    // The universe discovery packet (page 0 of 0) listing this universe.
    QByteArray discoveryPacket() const;

    int universe() const { return universe_; }

    // The multicast group of a universe: 239.255.hi.lo.
    static QString multicastAddress(int universe);

private:
    QByteArray data_;
    QByteArray cid_;
    QByteArray sourceName_; // 64 bytes, zero-padded
    int universe_;
};
