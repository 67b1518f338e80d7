#pragma once

#include "platform/OscMessage.h"
#include "remote/RemoteAction.h"
#include "remote/RemoteState.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

// What the console sends to a client that asked for its state: one item per control, each on the
// address that moves the same control, so that a tablet's fader or button follows the console
// without any setting of its own. Levels go out as floats 0..1, switches as ints 0/1, cue numbers
// and the time left as strings.
//
// The few items of the masters and scenes come first, then four per channel (/chan/<n> is the
// live scene's fader, /scene/a/<n> and /scene/b/<n> the faders of each scene, /live/<n> the level
// on stage) and one per submaster.
class OscFeedbackLayout {
public:
    // Fits the layout to the state's channels and submasters; true when that changed it.
    bool fit(const RemoteState& state);

    std::size_t size() const { return paths_.size(); }
    std::size_t scalarCount() const;
    const QString& path(std::size_t item) const { return paths_[item]; }

    // The value of every item in the state, in layout order.
    std::vector<OscArgument> values(const RemoteState& state) const;

    // The item a client's own control shows once the action it sent is done, with the value it
    // shows: the console need not send that back to it. None for actions without such an item.
    struct Shown {
        std::size_t item;
        OscArgument value;
    };
    std::optional<Shown> shownAfter(const RemoteAction& action) const;

private:
    std::size_t channels_ = 0;
    std::size_t submasters_ = 0;
    std::vector<QString> paths_;
};
