#include "remote/MidiMap.h"

#include <QStringList>
#include <algorithm>
#include <bitset>

namespace {

using K = MidiTarget::Kind;

// More entries than there are controls can only be garbage.
constexpr int kMaxEntries = 8192;

const K kMasters[] = {K::Go, K::Back, K::Cut, K::Blackout, K::Crossfader, K::GrandMaster, K::Hold};
const K kPerChannel[] = {K::SceneAFader, K::SceneBFader, K::LiveFader,
                         K::BlindFader,  K::SceneABump,  K::SceneBBump};
const K kPerSubmaster[] = {K::Submaster, K::Flash};

} // namespace

MidiMap::MidiMap()
{
    rebuild();
}

void MidiMap::setDefaultMap(int midiChannel, int firstController)
{
    defaultChannel_ = std::clamp(midiChannel, 1, MidiBinding::kChannels) - 1;
    firstController_ = std::clamp(firstController, 0, MidiBinding::kNumbers - 1);
    rebuild();
}

void MidiMap::setCounts(int channels, int submasters)
{
    channels_ = std::clamp(channels, 0, MidiTarget::kMaxChannels);
    submasters_ = std::clamp(submasters, 0, MidiTarget::kMaxSubmasters);
    rebuild();
}

void MidiMap::bind(int row, const MidiBinding& binding)
{
    if (row < 0 || row >= rowCount())
        return;
    setOverride(target(row), binding);
    rebuild();
}

void MidiMap::clear(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setOverride(target(row), std::nullopt);
    rebuild();
}

void MidiMap::setOverride(const MidiTarget& target, const std::optional<MidiBinding>& binding)
{
    if (binding) {
        // The binding leaves the control that had it (which falls back to its default, unless
        // that is this very binding).
        std::erase_if(overrides_, [&](const auto& entry) { return entry.second == binding; });
    }
    overrides_[{int(target.kind), target.index}] = binding;
}

std::optional<MidiBinding> MidiMap::defaultBinding(const MidiTarget& target) const
{
    if (target.kind != K::SceneAFader)
        return std::nullopt;
    const int controller = firstController_ + target.index - 1;
    if (controller >= MidiBinding::kNumbers)
        return std::nullopt;
    return MidiBinding{MidiBinding::Kind::ControlChange, defaultChannel_, controller};
}

void MidiMap::rebuild()
{
    rows_.clear();
    for (K kind : kMasters)
        rows_.push_back({kind, 0});
    for (K kind : kPerChannel)
        for (int channel = 1; channel <= channels_; ++channel)
            rows_.push_back({kind, channel});
    for (K kind : kPerSubmaster)
        for (int sub = 1; sub <= submasters_; ++sub)
            rows_.push_back({kind, sub});

    std::bitset<MidiBinding::kKeyCount> learnt;
    for (const auto& entry : overrides_)
        if (entry.second)
            learnt.set(std::size_t(entry.second->key()));

    bindings_.assign(rows_.size(), std::nullopt);
    lookup_.fill(-1);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const MidiTarget& t = rows_[row];
        std::optional<MidiBinding> binding;
        const auto found = overrides_.find({int(t.kind), t.index});
        if (found != overrides_.end())
            binding = found->second;
        else if (const auto byDefault = defaultBinding(t);
                 byDefault && !learnt.test(std::size_t(byDefault->key())))
            binding = byDefault;
        bindings_[row] = binding;
        if (binding)
            lookup_[std::size_t(binding->key())] = int(row);
    }
}

QString MidiMap::text() const
{
    QStringList entries;
    for (const auto& [key, binding] : overrides_) {
        const MidiTarget target{K(key.first), key.second};
        entries << target.storedKey() + QLatin1Char('=') +
                       (binding ? binding->storedForm() : QStringLiteral("none"));
    }
    return entries.join(QLatin1Char(';'));
}

int MidiMap::readText(const QString& text)
{
    overrides_.clear();
    int unreadable = 0;
    int entries = 0;
    for (QStringView entry : QStringView(text).split(u';', Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.isEmpty())
            continue;
        if (++entries > kMaxEntries) {
            ++unreadable;
            continue;
        }
        const qsizetype equals = entry.indexOf(u'=');
        const auto target = equals < 0 ? std::nullopt : MidiTarget::fromStoredKey(entry.first(equals));
        const QStringView value = equals < 0 ? QStringView() : entry.sliced(equals + 1).trimmed();
        const auto binding = MidiBinding::fromStoredForm(value);
        if (!target || (!binding && value != u"none")) {
            ++unreadable;
            continue;
        }
        setOverride(*target, binding);
    }
    rebuild();
    return unreadable;
}
