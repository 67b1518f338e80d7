#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class Clock;

// Notes messages from outside that were ignored (unknown address, wrong arguments, a truncated
// SysEx, a dropped flood) without letting a flood fill the log: at most one line a second, which
// also counts what was ignored meanwhile. Lines go to the given writer (qWarning in the program).
class IgnoredMessageLog {
public:
    using Writer = std::function<void(const QString& line)>;

    IgnoredMessageLog(const Clock& clock, Writer writer);

    void ignored(const QString& why, int count = 1);

private:
    const Clock& clock_;
    Writer writer_;
    std::int64_t lastLineMs_ = 0;
    bool wroteLine_ = false;
    int unreported_ = 0;
};
