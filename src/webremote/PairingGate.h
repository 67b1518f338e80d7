#pragma once

#include <QString>
#include <cstdint>

class Clock;

// The 6-digit code a device types once to pair. It comes from the system's cryptographic random
// source and pairs one device: after a success a new code is made. Five wrong codes lock pairing
// for a minute, so that guessing a million codes takes years.
class PairingGate {
public:
    static constexpr int kMostWrongCodes = 5;
    static constexpr std::int64_t kLockMs = 60'000;

    enum class Result { Paired, Wrong, Locked };

    explicit PairingGate(const Clock& clock);

    const QString& code() const { return code_; }
    void newCode();
    Result attempt(const QString& code);
    // Milliseconds until pairing opens again; 0 when it is open.
    std::int64_t lockedForMs() const;

private:
    const Clock& clock_;
    QString code_;
    int wrong_ = 0;
    std::int64_t lockedUntilMs_ = 0;
    bool locked_ = false;
};
