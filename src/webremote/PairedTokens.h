#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class SettingsStore;

// The devices paired with the web remote. A device keeps a random token; the console keeps only
// its SHA-256 hash, in the settings store ("WebRemoteTokens"), so that the settings file lets
// nobody in. A token can be revoked; the oldest is forgotten when more than kMostTokens are paired.
class PairedTokens {
public:
    static constexpr int kMostTokens = 16;
    static inline const QString kKey = QStringLiteral("WebRemoteTokens");

    struct Device {
        QByteArray hash;  // hexadecimal SHA-256 of the token
        QString label;    // what the operator sees: the device's address when it paired
        QString pairedAt; // "2026-12-13 10:45"

        bool operator==(const Device&) const = default;
    };

    explicit PairedTokens(SettingsStore& store);

    // A new token for a device, kept hashed. Returns the token to hand to the device; the hashes
    // of the oldest tokens it pushed out (more than kMostTokens) go to `forgotten`.
    QString issue(const QString& label, const QString& pairedAt,
                  std::vector<QByteArray>* forgotten = nullptr);
    // The hash of a token that is paired, if it is.
    std::optional<QByteArray> find(const QString& token) const;
    bool revoke(const QByteArray& hash);
    const std::vector<Device>& devices() const { return devices_; }

    static QByteArray hashOf(const QString& token);

private:
    void save();

    SettingsStore& store_;
    std::vector<Device> devices_;
};
