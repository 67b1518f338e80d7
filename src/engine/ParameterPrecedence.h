#pragma once

#include <cstdint>
#include <vector>

// Latest takes precedence for Parameter channels: which source moved a channel last, the scenes
// (through a Go, the crossfader or a scene fader) or a submaster (its level raised or moved above
// 0). The mixer tells it what each source gives at every run; a source whose value changed since
// the run before gets the run's stamp, and the newest stamp wins. A submaster lowered to 0 gives
// the channel back. Mixer state, not show state: nothing here is saved.
class ParameterPrecedence {
public:
    // Forgets every stamp (the kinds or the channel count changed, a show loaded): the values of
    // the next run are taken as they stand, moved by nobody.
    void reset();

    // Starts a mixer run over `channels` channels and the submaster levels (level[j], j < count)
    // with their independence flags. Afterwards activeSubmasters() lists the submasters above 0
    // that are not independent, newest first (the higher index first on equal stamps).
    void beginRun(int channels, const int* level, const int* independent, int count);
    const std::vector<int>& activeSubmasters() const { return active_; }
    std::uint64_t submasterStamp(int j) const { return subStamp_[std::size_t(j)]; }

    // The value the scenes give channel index i in this run; returns the scenes' stamp for it.
    std::uint64_t noteScene(int index, int value);

private:
    std::uint64_t run_ = 0;
    bool primed_ = false;
    std::vector<int> sceneValue_; // -1: not seen since the last reset
    std::vector<std::uint64_t> sceneStamp_;
    std::vector<int> subLevel_;
    std::vector<std::uint64_t> subStamp_;
    std::vector<int> active_;
};
