#include "remote/OscSubscriptions.h"

#include <algorithm>

std::optional<OscSubscriptions::Client>
OscSubscriptions::subscribe(const QString& host, std::uint16_t replyPort, std::uint16_t sourcePort)
{
    const auto same = [&](const Client& c) { return c.host == host && c.replyPort == replyPort; };
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), same), clients_.end());
    std::optional<Client> dropped;
    if (clients_.size() >= kMostClients) {
        dropped = std::move(clients_.front());
        clients_.erase(clients_.begin());
    }
    clients_.push_back(Client{host, replyPort, sourcePort, {}, 0});
    return dropped;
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

OscSubscriptions::Client* OscSubscriptions::clientAt(const QString& host, std::uint16_t senderPort)
{
    for (Client& c : clients_)
        if (c.host == host && (c.replyPort == senderPort || c.sourcePort == senderPort))
            return &c;
    return nullptr;
}
