/*
 * Turns one message from the page into a WebRequest, in this order: size limit, JSON object, then
 * dispatch on "type". Each type's checker validates its fields and builds either actions or a
 * request of its own kind. Any failure returns a request with only its refusal text set, which the
 * hub logs, and nothing from a bad message is carried out in part.
 */
#include "webremote/WebRequest.h"

#include "remote/OscArguments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <optional>
#include <vector>

namespace {

WebRequest refused(const QString& why)
{
    WebRequest r;
    r.refusal = why;
    return r;
}

// Takes a JSON number only when it is whole and within lowest..highest: 3.0 gives 3, but 3.5, "3"
// and true give nothing.
std::optional<int> wholeIn(const QJsonObject& o, QLatin1StringView key, int lowest, int highest)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < lowest || d > highest)
        return std::nullopt;
    return int(d);
}

// Only JSON true or false; 1 or "true" give nothing.
std::optional<bool> flag(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

// Text without control characters, at most `longest` long.
std::optional<QString> text(const QJsonObject& o, QLatin1StringView key, int longest)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString();
    if (s.size() > longest)
        return std::nullopt;
    // One control or format character, such as a line break, rejects the whole text.
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return std::nullopt;
    return s;
}

WebRequest actions(RemoteActions list)
{
    WebRequest r;
    r.kind = WebRequest::Kind::Actions;
    r.actions = std::move(list);
    return r;
}

WebRequest level(const QJsonObject& o, RemoteAction::Kind kind)
{
    const auto v = wholeIn(o, QLatin1StringView("value"), 0, 255);
    if (!v)
        return refused(QStringLiteral("value is not a whole number 0..255"));
    return actions({RemoteAction::level(kind, 0, *v)});
}

WebRequest fadeTime(const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1StringView("seconds"));
    // A value that is not a number reads as -1 here and is rejected by the isDouble test as well.
    const double s = v.toDouble(-1);
    if (!v.isDouble() || !std::isfinite(s) || s < 0 || s > web_request::kLongestFadeSeconds)
        return refused(QStringLiteral("seconds is not a number 0..3600"));
    // As it would be typed in the fade time box: tenths are all the box shows.
    return actions(
        {RemoteAction::withText(RemoteAction::Kind::FadeTime, QString::number(std::round(s * 10) / 10))});
}

WebRequest rig(const QJsonObject& o, int channels)
{
    const auto on = flag(o, QLatin1StringView("on"));
    // With a channel count of 0, no channel fits 1..0, so every rig request is refused.
    const auto channel = wholeIn(o, QLatin1StringView("channel"), 1, channels);
    const auto lvl = wholeIn(o, QLatin1StringView("level"), 0, 100);
    // All three fields must be present and valid; a single bad one refuses the request.
    if (!on || !channel || !lvl)
        return refused(QStringLiteral("rig check needs on, channel 1..%1 and level 0..100").arg(channels));
    WebRequest r;
    r.kind = WebRequest::Kind::Rig;
    r.rigOn = *on;
    r.rigChannel = *channel;
    r.rigLevel = *lvl;
    return r;
}

// The channels of a list taken whole: each a whole number 1..channels, none twice, at least one.
// The list can be no longer than the channels there are, and the message's size bounds it anyway.
WebRequest planLevel(const QJsonObject& o, int channels)
{
    const auto lvl = wholeIn(o, QLatin1StringView("level"), 0, 100);
    const QJsonValue list = o.value(QLatin1StringView("channels"));
    const QString why = QStringLiteral("planlevel needs channels, each of 1..%1 once, and level 0..100").arg(channels);
    if (!lvl || !list.isArray())
        return refused(why);
    const QJsonArray array = list.toArray();
    // An empty list is refused, and so is one longer than the channel count, since it would have
    // to repeat a channel or go out of range.
    if (array.isEmpty() || array.size() > channels)
        return refused(why);
    // Indexed by channel number, with slot 0 unused. A channel seen twice refuses the whole list:
    // [3, 5, 3] is refused.
    std::vector<bool> seen(std::size_t(channels) + 1, false);
    WebRequest r;
    r.channels.reserve(std::size_t(array.size()));
    for (const QJsonValue& v : array) {
        // A non-number maps to -1, which then fails the d < 1 test.
        const double d = v.isDouble() ? v.toDouble() : -1;
        if (!std::isfinite(d) || d != std::floor(d) || d < 1 || d > channels || seen[std::size_t(d)])
            return refused(why);
        seen[std::size_t(d)] = true;
        r.channels.push_back(int(d));
    }
    r.kind = WebRequest::Kind::PlanLevel;
    r.level = *lvl;
    return r;
}

} // namespace

WebRequest web_request::decode(QByteArrayView message, int channels)
{
    // The size is checked before parsing, so an oversized message is never parsed.
    if (message.size() > kLargestMessage)
        return refused(
            QStringLiteral("a message of %1 bytes, more than %2").arg(message.size()).arg(kLargestMessage));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(message.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refused(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    // A missing or non-string type reads as empty, matches no type, and ends as an unknown type.
    const QString type = o.value(QLatin1StringView("type")).toString();
    using K = RemoteAction::Kind;

    if (type == QLatin1StringView("hello")) {
        const QJsonValue token = o.value(QLatin1StringView("token"));
        // A missing token key reads as an empty token. A token that is present but null, not a
        // string, too long or holding control characters refuses the hello.
        const auto t = token.isUndefined() ? std::optional<QString>(QString())
                                           : text(o, QLatin1StringView("token"), kLongestToken);
        if (!t)
            return refused(QStringLiteral("hello with a token that cannot be one"));
        WebRequest r;
        r.kind = WebRequest::Kind::Hello;
        r.text = *t;
        return r;
    }
    if (type == QLatin1StringView("pair")) {
        const auto code = text(o, QLatin1StringView("code"), 16);
        if (!code)
            return refused(QStringLiteral("pair without a code"));
        WebRequest r;
        r.kind = WebRequest::Kind::Pair;
        // The 16-character limit applies before trimming, so " 123456 " pairs the same as
        // "123456".
        r.text = code->trimmed();
        return r;
    }
    if (type == QLatin1StringView("go"))
        return actions({RemoteAction::simple(K::Go)});
    if (type == QLatin1StringView("back"))
        return actions({RemoteAction::simple(K::Back)});
    if (type == QLatin1StringView("cut"))
        return actions({RemoteAction::simple(K::Cut)});
    if (type == QLatin1StringView("hold"))
        return actions({RemoteAction::simple(K::Hold)});
    if (type == QLatin1StringView("resume"))
        return actions({RemoteAction::simple(K::Resume)});
    if (type == QLatin1StringView("blackout")) {
        const auto on = flag(o, QLatin1StringView("on"));
        if (!on)
            return refused(QStringLiteral("blackout without on: true or false"));
        // Blackout travels as a level of 1 for on and 0 for off.
        return actions({RemoteAction::level(K::Blackout, 0, *on ? 1 : 0)});
    }
    if (type == QLatin1StringView("xfade"))
        return level(o, K::Crossfader);
    if (type == QLatin1StringView("gm"))
        return level(o, K::GrandMaster);
    if (type == QLatin1StringView("fadetime"))
        return fadeTime(o);
    if (type == QLatin1StringView("command")) {
        const auto line = text(o, QLatin1StringView("line"), kLongestCommand);
        // A line of only spaces is refused; any other line is passed on untrimmed.
        if (!line || line->trimmed().isEmpty())
            return refused(
                QStringLiteral("command without a line of at most %1 characters").arg(kLongestCommand));
        return actions({RemoteAction::withText(K::Command, *line)});
    }
    if (type == QLatin1StringView("rig"))
        return rig(o, channels);
    if (type == QLatin1StringView("planlevel"))
        return planLevel(o, channels);
    if (type == QLatin1StringView("rigstep")) {
        const auto step = wholeIn(o, QLatin1StringView("step"), -1, 1);
        // Of the range -1..1, only -1 and 1 are accepted.
        if (!step || *step == 0)
            return refused(QStringLiteral("rigstep needs step 1 or -1"));
        WebRequest r;
        r.kind = WebRequest::Kind::RigStep;
        r.step = *step;
        return r;
    }
    // The type goes into the logged reason through osc_arguments::printable with a limit of 32.
    return refused(QStringLiteral("unknown type \"%1\"").arg(osc_arguments::printable(type, 32)));
}
