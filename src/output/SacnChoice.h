#pragma once

#include <QString>

// The operator's sACN choice: whether it runs, the universe, where packets go (an empty host:
// the universe's multicast group), the priority and the network interface to send from (empty:
// the system's choice).
struct SacnChoice {
    static constexpr int kDefaultUniverse = 1;
    static constexpr int kDefaultPriority = 100;
    static constexpr int kLowestPriority = 1;
    static constexpr int kHighestPriority = 200;

    bool enabled = false;
    int universe = kDefaultUniverse;
    QString host;
    int priority = kDefaultPriority;
    QString interfaceName;

    bool multicast() const { return host.isEmpty(); }
    bool operator==(const SacnChoice&) const = default;
};
