#include "platform/web/PeerRule.h"

#include "platform/OscSenderFilter.h"

namespace peer_rule {

Verdict judge(const Rule& rule, bool loopback, bool ipv4, std::uint32_t peer)
{
    if (loopback)
        return Verdict::Served;
    if (!rule.allowNetwork)
        return Verdict::OnlyThisComputer;
    if (rule.hasList)
        return ipv4 && rule.listed && rule.listed->allows(peer) ? Verdict::Served : Verdict::NotListed;
    return ipv4 && local_networks::onOwnNetwork(peer, rule.own) ? Verdict::Served : Verdict::NotOnOwnNetwork;
}

QString explanation(Verdict verdict, const QString& peerAddress)
{
    switch (verdict) {
    case Verdict::NotListed:
        return QStringLiteral("The console takes only the devices in its list of allowed senders, and this "
                              "device (address %1) is not in it. On the console, open Settings > Remote "
                              "Control and add this address to \"Allowed senders\", or empty that list to let "
                              "every device on the console's own network pair with the code.")
            .arg(peerAddress);
    case Verdict::NotOnOwnNetwork:
        return QStringLiteral("This device (address %1) is not on the console's own network. Join the "
                              "network the console is on (its Wi-Fi), or, on the console, open Settings > "
                              "Remote Control and add this address to \"Allowed senders\".")
            .arg(peerAddress);
    case Verdict::OnlyThisComputer:
        return QStringLiteral("The console serves its web remote to its own computer only. On the console, "
                              "open Settings > Remote Control and tick \"Allow other devices\".");
    case Verdict::Served:
        break;
    }
    return {};
}

} // namespace peer_rule
