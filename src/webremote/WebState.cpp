#include "webremote/WebState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace {

template <typename T> void putIfChanged(QJsonObject& o, const char* key, const T& now, const T* before)
{
    if (!before || now != *before)
        o.insert(QLatin1StringView(key), now);
}

// The levels are most of an update during a fade: written here as plain numbers rather than
// through a QJsonObject, which would make, sort and copy a key for every channel.
QByteArray levelsPart(const WebState& now, const WebState* before)
{
    QByteArray out;
    if (!before || before->levels.size() != now.levels.size()) {
        out.reserve(qsizetype(now.levels.size()) * 4 + 12);
        out += "\"levels\":[";
        for (std::size_t i = 0; i < now.levels.size(); ++i) {
            if (i > 0)
                out += ',';
            out += QByteArray::number(now.levels[i]);
        }
        return out + ']';
    }
    for (std::size_t i = 0; i < now.levels.size(); ++i) {
        if (now.levels[i] == before->levels[i])
            continue;
        out += out.isEmpty() ? "\"changed\":{\"" : ",\"";
        out += QByteArray::number(qulonglong(i + 1)) + "\":" + QByteArray::number(now.levels[i]);
    }
    return out.isEmpty() ? out : out + '}';
}

} // namespace

QByteArray web_state::delta(const WebState& now, const WebState* before)
{
    if (before && now == *before)
        return {};
    QJsonObject o;
    const auto field = [&](const char* key, const auto& value, const auto member) {
        putIfChanged(o, key, value, before ? &(before->*member) : nullptr);
    };
    field("xfade", now.crossfader, &WebState::crossfader);
    field("gm", now.grandMaster, &WebState::grandMaster);
    field("blackout", now.blackout, &WebState::blackout);
    field("fading", now.fading, &WebState::fading);
    field("held", now.held, &WebState::held);
    field("progress", now.progress, &WebState::progress);
    field("cueA", now.cueA, &WebState::cueA);
    field("cueB", now.cueB, &WebState::cueB);
    field("titleA", now.titleA, &WebState::titleA);
    field("titleB", now.titleB, &WebState::titleB);
    field("fadeTime", now.fadeTime, &WebState::fadeTime);
    field("timeLeft", now.timeLeft, &WebState::timeLeft);
    field("rigOn", now.rigOn, &WebState::rigOn);
    field("rigChannel", now.rigChannel, &WebState::rigChannel);
    field("rigLevel", now.rigLevel, &WebState::rigLevel);

    const bool anyMark =
        std::any_of(now.marks.begin(), now.marks.end(), [](const QString& m) { return !m.isEmpty(); });
    if (before ? now.marks != before->marks : anyMark)
        o.insert(QLatin1StringView("marks"),
                 QJsonArray::fromStringList(QStringList(now.marks.begin(), now.marks.end())));
    o.insert(QLatin1StringView("type"), QStringLiteral("state"));
    QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    json.chop(1); // the closing brace of an object that holds "type" at least
    if (const QByteArray levels = levelsPart(now, before); !levels.isEmpty())
        json += ',' + levels;
    // Written as they are: the geometry is JSON already, and the picture's data: URL needs no escapes.
    if (before ? before->plan != now.plan : bool(now.plan)) {
        json += ",\"plan\":";
        json += now.plan ? *now.plan : QByteArray("null");
    }
    if (before ? before->picture != now.picture : bool(now.picture)) {
        json += ",\"picture\":\"";
        if (now.picture)
            json += *now.picture;
        json += '"';
    }
    return json + '}';
}
