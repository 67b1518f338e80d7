#include "remote/OscAddressMap.h"

#include "remote/OscArguments.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Kind = RemoteAction::Kind;

// Characters of OSC address patterns (and blanks): patterns could reach every channel at once, so
// the console only answers exact addresses.
const QString kPatternCharacters = QStringLiteral(" #*,?[]{}");

// Addresses that do one thing when pressed: no argument, or a value that is on (a button's
// release, 0 or false, does nothing).
struct Trigger {
    QStringView name;
    Kind kind;
};
constexpr std::array<Trigger, 6> kTriggers{{{u"go", Kind::Go},
                                            {u"back", Kind::Back},
                                            {u"cut", Kind::Cut},
                                            {u"hold", Kind::Hold},
                                            {u"resume", Kind::Resume},
                                            {u"reset", Kind::Reset}}};

// Indexed addresses: the last part of the address is the number of the first channel or
// submaster the arguments set.
struct Indexed {
    QStringView name;
    Kind kind;
    RemoteScene scene;
    bool submaster; // numbered over submasters, not channels
};
constexpr std::array<Indexed, 6> kIndexed{{{u"chan", Kind::ChannelLevel, RemoteScene::Live, false},
                                           {u"scene/a", Kind::ChannelLevel, RemoteScene::A, false},
                                           {u"scene/b", Kind::ChannelLevel, RemoteScene::B, false},
                                           {u"bump", Kind::Bump, RemoteScene::Live, false},
                                           {u"sub", Kind::SubmasterLevel, RemoteScene::A, true},
                                           {u"flash", Kind::Flash, RemoteScene::A, true}}};

// 1 and more, decimal digits only (no sign, no blank); none when it is not such a number or too
// long to be any channel's.
std::optional<int> positiveNumber(QStringView text)
{
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    const int value = digitsOnly && !text.isEmpty() && text.size() <= 6 ? text.toInt() : 0;
    return value > 0 ? std::optional<int>(value) : std::nullopt;
}

QString wrongArguments(const OscMessage& message)
{
    return QStringLiteral("arguments %1 do not fit").arg(osc_arguments::typeTags(message));
}

// The value an indexed address sets from one argument: a level, or a press (1) or release (0).
std::optional<int> indexedValue(Kind kind, const OscArgument& argument)
{
    if (kind == Kind::Bump || kind == Kind::Flash) {
        const std::optional<bool> pressed = osc_arguments::switchValue(argument);
        return pressed ? std::optional<int>(*pressed ? 1 : 0) : std::nullopt;
    }
    const std::optional<double> fraction = osc_arguments::levelFraction(argument);
    if (!fraction)
        return std::nullopt;
    return kind == Kind::ChannelLevel ? osc_arguments::percentOf(*fraction) : osc_arguments::dmxOf(*fraction);
}

} // namespace

RemoteActions OscAddressMap::map(const OscMessage& message, QString& refusal) const
{
    refusal.clear();
    const QString& path = message.path;
    for (const QChar c : path) {
        if (kPatternCharacters.contains(c) || c.category() == QChar::Other_Control) {
            refusal = QStringLiteral("address patterns are not answered");
            return {};
        }
    }
    if (!path.startsWith(kPrefix + QLatin1Char('/'))) {
        refusal = QStringLiteral("unknown address");
        return {};
    }
    const QStringView rest = QStringView(path).sliced(kPrefix.size() + 1);
    const qsizetype lastSlash = rest.lastIndexOf(u'/');
    if (lastSlash > 0 && positiveNumber(rest.sliced(lastSlash + 1)))
        return mapIndexed(rest.first(lastSlash), rest.sliced(lastSlash + 1), message, refusal);
    return mapFixed(rest, message, refusal);
}

RemoteActions OscAddressMap::mapFixed(QStringView name, const OscMessage& message, QString& refusal) const
{
    const std::vector<OscArgument>& args = message.arguments;
    for (const Trigger& trigger : kTriggers) {
        if (name != trigger.name)
            continue;
        if (args.empty())
            return {RemoteAction::simple(trigger.kind)};
        const std::optional<bool> pressed =
            args.size() == 1 ? osc_arguments::switchValue(args[0]) : std::nullopt;
        if (!pressed) {
            refusal = wrongArguments(message);
            return {};
        }
        return *pressed ? RemoteActions{RemoteAction::simple(trigger.kind)} : RemoteActions{};
    }
    if (name == u"blackout") {
        if (args.empty())
            return {RemoteAction::level(Kind::Blackout, 0, -1)};
        const std::optional<bool> on = args.size() == 1 ? osc_arguments::switchValue(args[0]) : std::nullopt;
        if (!on) {
            refusal = wrongArguments(message);
            return {};
        }
        return {RemoteAction::level(Kind::Blackout, 0, *on ? 1 : 0)};
    }
    if (name == u"xfade" || name == u"gm") {
        const std::size_t most = name == u"xfade" ? 2 : 1;
        RemoteActions actions;
        for (std::size_t i = 0; i < args.size() && i < most; ++i) {
            const std::optional<double> fraction = osc_arguments::levelFraction(args[i]);
            if (!fraction)
                break;
            const Kind kind = name == u"xfade" && i == 0 ? Kind::Crossfader : Kind::GrandMaster;
            actions.push_back(RemoteAction::level(kind, 0, osc_arguments::dmxOf(*fraction)));
        }
        if (args.empty() || actions.size() != args.size()) {
            refusal = wrongArguments(message);
            return {};
        }
        return actions;
    }
    if (name == u"fadetime") {
        const std::optional<QString> seconds =
            args.size() == 1 ? osc_arguments::secondsText(args[0]) : std::nullopt;
        if (!seconds) {
            refusal = wrongArguments(message);
            return {};
        }
        return {RemoteAction::withText(Kind::FadeTime, *seconds)};
    }
    if (name == u"cue/load/a" || name == u"cue/load/b") {
        const std::optional<QString> cue =
            args.size() == 1 ? osc_arguments::numberText(args[0], kLongestCueNumber) : std::nullopt;
        if (!cue) {
            refusal = wrongArguments(message);
            return {};
        }
        const RemoteScene scene = name == u"cue/load/a" ? RemoteScene::A : RemoteScene::B;
        return {RemoteAction::withText(Kind::LoadCue, *cue, scene)};
    }
    // A cue's timing: its number, then the timing as text ("3/5 d0/2 f1 >7"); the console checks
    // the timing's grammar and that the cue exists before it changes anything.
    if (name == u"cue/timing") {
        const std::optional<QString> cue =
            args.size() == 2 ? osc_arguments::numberText(args[0], kLongestCueNumber) : std::nullopt;
        const bool isText = args.size() == 2 && (args[1].type == 's' || args[1].type == 'S');
        const std::optional<QString> timing =
            isText ? osc_arguments::numberText(args[1], kLongestTiming) : std::nullopt;
        if (!cue || !timing || cue->contains(u' ')) {
            refusal = wrongArguments(message);
            return {};
        }
        return {RemoteAction::withText(Kind::CueTiming, *cue + u' ' + *timing)};
    }
    if (name == u"cmd") {
        const bool isText = args.size() == 1 && (args[0].type == 's' || args[0].type == 'S');
        const std::optional<QString> line =
            isText ? osc_arguments::numberText(args[0], kLongestCommand) : std::nullopt;
        if (!line) {
            refusal = isText ? QStringLiteral("a command is one line of 1 to %1 characters without control "
                                              "characters")
                                   .arg(kLongestCommand)
                             : wrongArguments(message);
            return {};
        }
        return {RemoteAction::withText(Kind::Command, *line)};
    }
    refusal = QStringLiteral("unknown address");
    return {};
}

RemoteActions OscAddressMap::mapIndexed(QStringView name, QStringView number, const OscMessage& message,
                                        QString& refusal) const
{
    for (const Indexed& address : kIndexed) {
        if (name != address.name)
            continue;
        const std::vector<OscArgument>& args = message.arguments;
        const int first = *positiveNumber(number);
        const int count = address.submaster ? submasters_ : channels_;
        if (args.empty()) {
            refusal = wrongArguments(message);
            return {};
        }
        if (first > count || int(args.size()) > count - first + 1) {
            refusal = QStringLiteral("%1 %2..%3 is beyond the console's %4")
                          .arg(address.submaster ? QStringLiteral("submaster") : QStringLiteral("channel"))
                          .arg(first)
                          .arg(first + int(args.size()) - 1)
                          .arg(count);
            return {};
        }
        RemoteActions actions;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::optional<int> value = indexedValue(address.kind, args[i]);
            if (!value) {
                refusal = wrongArguments(message);
                return {};
            }
            const int index = first + int(i);
            actions.push_back(address.submaster
                                  ? RemoteAction::level(address.kind, index, *value)
                                  : RemoteAction::channel(address.kind, address.scene, index, *value));
        }
        return actions;
    }
    refusal = QStringLiteral("unknown address");
    return {};
}
