#include "remote/MidiTarget.h"

#include <array>

namespace {

struct KindNames {
    MidiTarget::Kind kind;
    const char* key;
    const char* label; // %1 is the index
};

using K = MidiTarget::Kind;

// Longer keys first, so that "bumpa" is not read as "b" followed by garbage.
const std::array<KindNames, 15> kNames = {{
    {K::Blackout, "blackout", "Blackout"},
    {K::Crossfader, "xfade", "Crossfader"},
    {K::GrandMaster, "gm", "Grand master"},
    {K::SceneABump, "bumpa", "Scene A bump %1"},
    {K::SceneBBump, "bumpb", "Scene B bump %1"},
    {K::BlindFader, "blind", "Blind channel %1"},
    {K::LiveFader, "live", "Live channel %1"},
    {K::Submaster, "sub", "Submaster %1"},
    {K::Flash, "flash", "Submaster %1 flash"},
    {K::Back, "back", "Back"},
    {K::Cut, "cut", "Cut"},
    {K::Hold, "hold", "Hold"},
    {K::Go, "go", "Go"},
    {K::SceneAFader, "a", "Scene A channel %1"},
    {K::SceneBFader, "b", "Scene B channel %1"},
}};

const KindNames& namesOf(K kind)
{
    for (const KindNames& names : kNames)
        if (names.kind == kind)
            return names;
    return kNames.back();
}

int highestIndex(K kind)
{
    return kind == K::Submaster || kind == K::Flash ? MidiTarget::kMaxSubmasters : MidiTarget::kMaxChannels;
}

} // namespace

bool MidiTarget::isButton() const
{
    switch (kind) {
    case Kind::Go:
    case Kind::Back:
    case Kind::Cut:
    case Kind::Hold:
    case Kind::Blackout:
    case Kind::SceneABump:
    case Kind::SceneBBump:
    case Kind::Flash:
        return true;
    default:
        return false;
    }
}

QString MidiTarget::label() const
{
    const QString label = QString::fromLatin1(namesOf(kind).label);
    return hasIndex() ? label.arg(index) : label;
}

QString MidiTarget::storedKey() const
{
    const QString key = QString::fromLatin1(namesOf(kind).key);
    return hasIndex() ? key + QString::number(index) : key;
}

std::optional<MidiTarget> MidiTarget::fromStoredKey(QStringView key)
{
    key = key.trimmed();
    for (const KindNames& names : kNames) {
        const QLatin1String word(names.key);
        if (!key.startsWith(word))
            continue;
        const QStringView rest = key.sliced(word.size());
        MidiTarget target{names.kind, 0};
        if (!target.hasIndex()) {
            if (rest.isEmpty())
                return target;
            continue;
        }
        bool digits = !rest.isEmpty() && rest.size() <= 3 && rest.front() != u'0';
        for (QChar c : rest)
            digits = digits && c >= u'0' && c <= u'9';
        if (!digits)
            continue;
        target.index = rest.toInt();
        if (target.index > highestIndex(names.kind))
            return std::nullopt;
        return target;
    }
    return std::nullopt;
}
