#include "platform/OscSenderFilter.h"

#include <QRegularExpression>

namespace {

constexpr std::uint32_t kLoopbackNetwork = 0x7F000000; // 127.0.0.0/8
constexpr std::uint32_t kLoopbackMask = 0xFF000000;

std::uint32_t maskOf(int prefixLength)
{
    return prefixLength == 0 ? 0 : ~std::uint32_t(0) << (32 - prefixLength);
}

// 0..most in decimal digits (leading zeros read as decimal, as the operator meant them).
std::optional<int> smallNumber(QStringView text, int most)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= most ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<std::uint32_t> OscSenderFilter::parseAddress(QStringView text)
{
    std::uint32_t address = 0;
    int parts = 0;
    for (const QStringView part : text.tokenize(u'.')) {
        const std::optional<int> value = smallNumber(part, 255);
        if (!value || ++parts > 4)
            return std::nullopt;
        address = address << 8 | std::uint32_t(*value);
    }
    return parts == 4 ? std::optional<std::uint32_t>(address) : std::nullopt;
}

std::optional<OscSenderFilter> OscSenderFilter::parse(const QString& text, QString& error)
{
    OscSenderFilter filter;
    filter.subnets_.push_back({kLoopbackNetwork, kLoopbackMask});
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& entry : text.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype slash = entry.indexOf(u'/');
        const std::optional<std::uint32_t> address =
            parseAddress(QStringView(entry).first(slash < 0 ? entry.size() : slash));
        const std::optional<int> prefix =
            slash < 0 ? std::optional<int>(32) : smallNumber(QStringView(entry).sliced(slash + 1), 32);
        if (!address || !prefix) {
            error = QStringLiteral(
                        "\"%1\" is not an IPv4 address or subnet such as 192.168.1.20 or 192.168.1.0/24.")
                        .arg(entry.left(40));
            return std::nullopt;
        }
        filter.subnets_.push_back({*address & maskOf(*prefix), maskOf(*prefix)});
    }
    error.clear();
    return filter;
}

bool OscSenderFilter::allows(std::uint32_t address) const
{
    for (const Subnet& subnet : subnets_)
        if ((address & subnet.mask) == subnet.network)
            return true;
    return false;
}

bool OscSenderFilter::allows(const QString& address) const
{
    const std::optional<std::uint32_t> parsed = parseAddress(address);
    return parsed && allows(*parsed);
}
