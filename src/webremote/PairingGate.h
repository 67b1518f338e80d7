#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class Clock;

// The 6-digit code a device types once to pair. It comes from the system's cryptographic random
// source and pairs one device: after a success a new code is made.
//
// Wrong codes lock only the address that sent them: kMostWrongCodes in a row lock it for kLockMs,
// each further lock of the same address twice as long, up to kLongestLockMs. The code changes
// after every lock and after kWrongCodesPerCode wrong codes from anywhere, so that what one
// guesser learnt is worth nothing to the next. A guesser elsewhere never locks the operator's
// phone out, and a new code made at the desk lifts every lock (the operator's own typing
// mistakes included); the repeat counts stay, so a guesser's next lock is still longer.
//
// At most kMostAddresses addresses are remembered. A new one takes the place of the address
// that is not locked and was heard from longest ago; when every place holds a lock, the
// addresses beyond share one more record (kOtherAddresses) that locks like a single address, so
// that many addresses guess no faster than one.
class PairingGate {
public:
    static constexpr int kMostWrongCodes = 5;
    static constexpr std::int64_t kLockMs = 60'000;
    static constexpr std::int64_t kLongestLockMs = 3'600'000;
    static constexpr int kWrongCodesPerCode = 20;
    static constexpr int kMostAddresses = 1024;
    static inline const QString kOtherAddresses = QStringLiteral("other addresses");

    enum class Result { Paired, Wrong, Locked };

    // What the console knows of one address that sent wrong codes.
    struct Address {
        QString peer;
        int wrongCodes = 0;  // in all, since the console started
        int wrongInARow = 0; // towards the next lock
        int locks = 0;       // how often it was locked
        std::int64_t lockedUntilMs = 0;
        std::int64_t lastHeardMs = 0;
    };

    explicit PairingGate(const Clock& clock);

    const QString& code() const { return code_; }
    // A new code made at the desk: every lock is lifted (see above).
    void newCodeAtDesk();
    Result attempt(const QString& peer, const QString& code);
    // Milliseconds until the address may try again; 0 when it may now.
    std::int64_t lockedForMs(const QString& peer) const;

    // Wrong codes from every address since the console started, and from where.
    int wrongCodes() const { return wrongCodes_; }
    const std::vector<Address>& addresses() const { return addresses_; }
    // "12 wrong codes: 10.0.0.9 10 (locked), 10.0.0.7 2" with the addresses that sent most; empty
    // while none came.
    QString report() const;

private:
    void newCode();
    // The record of an address, made when needed (see above for when the places are full).
    Address& recordOf(const QString& peer);
    // Where the record of an address is (the shared one when it is the address's), or -1.
    int recordIndex(const QString& peer) const;
    bool locked(const Address& address) const;

    const Clock& clock_;
    QString code_;
    int wrongCodes_ = 0;
    int wrongForThisCode_ = 0;
    std::vector<Address> addresses_; // at most kMostAddresses + 1 (the shared record)
};
