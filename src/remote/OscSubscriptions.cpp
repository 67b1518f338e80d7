#include "remote/OscSubscriptions.h"

#include <algorithm>

OscSubscriptions::Outcome OscSubscriptions::subscribe(const QString& host, std::uint16_t replyPort,
                                                      std::uint16_t sourcePort, std::int64_t nowMs)
{
    expire(nowMs);
    const auto same = [&](const Client& c) { return c.host == host && c.replyPort == replyPort; };
    const auto known = std::find_if(clients_.begin(), clients_.end(), same);
    if (known != clients_.end()) {
        *known = Client{host, replyPort, sourcePort, nowMs, {}, 0};
        return Outcome::Renewed;
    }
    const auto fromHost =
        std::count_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.host == host; });
    if (std::size_t(fromHost) >= kMostPerAddress)
        return Outcome::AddressFull;
    if (clients_.size() >= kMostClients)
        return Outcome::ListFull;
    clients_.push_back(Client{host, replyPort, sourcePort, nowMs, {}, 0});
    return Outcome::Added;
}

bool OscSubscriptions::unsubscribe(const QString& host, std::optional<std::uint16_t> port,
                                   std::uint16_t senderPort)
{
    const auto matches = [&](const Client& c) {
        if (c.host != host)
            return false;
        return port ? c.replyPort == *port : c.replyPort == senderPort || c.sourcePort == senderPort;
    };
    const auto end = std::remove_if(clients_.begin(), clients_.end(), matches);
    const bool found = end != clients_.end();
    clients_.erase(end, clients_.end());
    return found;
}

void OscSubscriptions::heardFrom(const QString& host, std::uint16_t senderPort, std::int64_t nowMs)
{
    for (Client& c : clients_)
        if (c.host == host && (c.replyPort == senderPort || c.sourcePort == senderPort))
            c.renewedMs = std::max(c.renewedMs, nowMs);
}

std::vector<OscSubscriptions::Client> OscSubscriptions::expire(std::int64_t nowMs)
{
    const auto fresh = [&](const Client& c) { return nowMs - c.renewedMs <= kExpiryMs; };
    const auto firstStale = std::stable_partition(clients_.begin(), clients_.end(), fresh);
    std::vector<Client> expired(std::make_move_iterator(firstStale), std::make_move_iterator(clients_.end()));
    clients_.erase(firstStale, clients_.end());
    return expired;
}

OscSubscriptions::Client* OscSubscriptions::clientAt(const QString& host, std::uint16_t senderPort)
{
    for (Client& c : clients_)
        if (c.host == host && (c.replyPort == senderPort || c.sourcePort == senderPort))
            return &c;
    return nullptr;
}
