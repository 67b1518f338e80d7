#include "platform/web/OriginRule.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

// `text` is an address written exactly as QHostAddress writes it back.
bool isCanonical(const QString& text, QAbstractSocket::NetworkLayerProtocol protocol)
{
    const QHostAddress address(text);
    return !address.isNull() && address.protocol() == protocol && address.toString() == text &&
           address.scopeId().isEmpty();
}

bool isCanonicalPort(QByteArrayView digits, std::uint16_t port)
{
    return !digits.isEmpty() && digits.front() != '0' && digits == QByteArray::number(port);
}

} // namespace

namespace origin_rule {

bool allows(QByteArrayView origin, std::uint16_t port, bool allowNetwork, const QStringList& ownAddresses)
{
    const QByteArrayView scheme("http://");
    if (!origin.startsWith(scheme))
        return false;
    const QByteArrayView hostPort = origin.sliced(scheme.size());
    // The host ends at the port's colon; an IPv6 literal keeps its colons inside brackets.
    const qsizetype bracket = hostPort.startsWith('[') ? hostPort.indexOf(']') : 0;
    if (bracket < 0)
        return false;
    const qsizetype colon = hostPort.sliced(bracket).indexOf(':');
    const QByteArrayView host = colon < 0 ? hostPort : hostPort.first(bracket + colon);
    // A browser leaves the port out only when it is http's own.
    if (colon < 0 ? port != 80 : !(port != 80 && isCanonicalPort(hostPort.sliced(bracket + colon + 1), port)))
        return false;
    if (host == QByteArrayView("localhost") || host == QByteArrayView("[::1]"))
        return true;
    const QString text = QString::fromLatin1(host);
    if (host.startsWith('[') && host.endsWith(']')) {
        const QString inner = text.mid(1, text.size() - 2);
        return allowNetwork && isCanonical(inner, QAbstractSocket::IPv6Protocol) &&
               ownAddresses.contains(inner);
    }
    if (!isCanonical(text, QAbstractSocket::IPv4Protocol))
        return false;
    return text.startsWith(QLatin1String("127.")) || (allowNetwork && ownAddresses.contains(text));
}

QStringList ownAddresses()
{
    QStringList texts;
    for (QHostAddress address : QNetworkInterface::allAddresses()) {
        address.setScopeId({});
        texts << address.toString();
    }
    return texts;
}

} // namespace origin_rule
