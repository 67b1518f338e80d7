/*
 * Keeps the hashes of paired tokens in memory and in one settings entry: the constructor parses
 * and filters that entry, issue and revoke change the list and save it back whole, and find hashes
 * a presented token and looks for it. The list runs oldest first, so both trims drop from the
 * front.
 */
#include "webremote/PairedTokens.h"

#include "platform/SettingsStore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// Entries "hash,label,time" separated by ";"; a label loses the separators.
QString cleanLabel(const QString& label)
{
    QString s = label;
    // Commas and semicolons become spaces so a label cannot split an entry or a field when saved,
    // then it is cut to 64 characters.
    s.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return s.left(64);
}

bool isHash(const QString& text)
{
    // Only 64 lowercase hex digits pass, the form toHex gives a SHA-256 hash.
    static const QString digits = QStringLiteral("0123456789abcdef");
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return digits.contains(c); });
}

} // namespace

PairedTokens::PairedTokens(SettingsStore& store) : store_(store)
{
    const QStringList entries = store_.read(kKey, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(QLatin1Char(','));
        // An entry that is not one of ours is left out rather than trusted.
        if (fields.size() != 3 || !isHash(fields[0]))
            continue;
        devices_.push_back({fields[0].toLatin1(), fields[1], fields[2]});
    }
    // A stored list longer than kMostTokens keeps its last, newest entries.
    while (devices_.size() > std::size_t(kMostTokens))
        devices_.erase(devices_.begin());
}

QByteArray PairedTokens::hashOf(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString PairedTokens::issue(const QString& label, const QString& pairedAt, std::vector<QByteArray>* forgotten)
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // 32 random bytes encode to a 43-character URL-safe Base64 token without padding.
    const QByteArray raw(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof words));
    const QString token =
        QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    devices_.push_back({hashOf(token), cleanLabel(label), cleanLabel(pairedAt)});
    while (devices_.size() > std::size_t(kMostTokens)) {
        // Each pushed-out hash is reported before its entry is erased, so the caller learns which
        // devices lost their pairing.
        if (forgotten)
            forgotten->push_back(devices_.front().hash);
        devices_.erase(devices_.begin());
    }
    save();
    return token;
}

std::optional<QByteArray> PairedTokens::find(const QString& token) const
{
    // An empty token is refused before hashing, so it never matches.
    if (token.isEmpty())
        return std::nullopt;
    const QByteArray hash = hashOf(token);
    for (const Device& d : devices_)
        if (d.hash == hash)
            return hash;
    return std::nullopt;
}

bool PairedTokens::revoke(const QByteArray& hash)
{
    const auto before = devices_.size();
    // Every entry with that hash goes; false when none matched, and then nothing is saved.
    std::erase_if(devices_, [&](const Device& d) { return d.hash == hash; });
    if (devices_.size() == before)
        return false;
    save();
    return true;
}

void PairedTokens::save()
{
    QStringList entries;
    for (const Device& d : devices_)
        entries << QString::fromLatin1(d.hash) + QLatin1Char(',') + d.label + QLatin1Char(',') + d.pairedAt;
    store_.write(kKey, entries.join(QLatin1Char(';')));
}
