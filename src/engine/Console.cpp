#include "engine/Console.h"

#include "engine/LevelMixer.h"
#include "engine/OutputLayer.h"
#include "engine/OutputRouting.h"
#include "engine/ValueEdit.h"

#include <algorithm>

Console::Console() : subChannelLevel_(std::size_t(kChannelIndexes) * kSubmasterCapacity, 0)
{
    // Start-up and every show load begin with a fresh cue table: the edits before it are gone.
    connect(&cueTable_, &CueTable::resetDone, &showHistory_, &EditHistory::clear);
    resetPatch();
    for (int j = 0; j < kMaxSubmasters; ++j)
        subLabel[std::size_t(j)] = QStringLiteral("Sub ") + QString::number(j + 1);
}

void Console::setNumChannels(int count)
{
    const int old = numChannels_;
    const int n = std::clamp(count, 0, kMaxChannels);
    std::vector<int> positions(2 * std::size_t(n), 100);
    for (int i = 0; i < std::min(old, n); ++i) {
        positions[std::size_t(i)] = sliderChan_[std::size_t(i)];
        positions[std::size_t(n + i)] = sliderChan_[std::size_t(old + i)];
    }
    sliderChan_ = std::move(positions);
    readoutColour_.assign(2 * std::size_t(n), ReadoutColour::Normal);
    channelLabel_.resize(std::size_t(n));
    kinds_.resize(n);
    precedence_.reset();
    for (int c = old; c < n; ++c)
        channelLabel_[std::size_t(c)] = QString::number(c + 1);
    numChannels_ = n;
    emit channelCountChanged();
}

void Console::resetFaderBank()
{
    const auto n = std::size_t(numChannels_);
    sliderChan_.assign(2 * n, 100);
    readoutColour_.assign(2 * n, ReadoutColour::Normal);
    channelLabel_.resize(n);
    for (std::size_t c = 0; c < n; ++c)
        channelLabel_[c] = QString::number(c + 1);
    kinds_.resize(int(n));
    kinds_.reset();
    precedence_.reset();
}

void Console::setFaderPosition(int index, int position)
{
    if (index < 0 || index >= faderCount())
        return;
    sliderChan_[std::size_t(index)] = std::clamp(position, 0, 100);
    emit faderChanged(index);
}

void Console::moveFader(int index, int position)
{
    if (index < 0 || index >= faderCount())
        return;
    setFaderPosition(index, position);
    updateLevels();
}

void Console::setChannelLabel(int channel, const QString& label)
{
    if (channel < 1 || channel > numChannels_)
        return;
    channelLabel_[std::size_t(channel - 1)] = label;
    emit labelChanged(channel);
}

void Console::editChannelLabel(int channel, const QString& label)
{
    if (channel < 1 || channel > numChannels_)
        return;
    const QString before = channelLabel(channel);
    setChannelLabel(channel, label);
    auto put = [this, channel](const QString& text) { setChannelLabel(channel, text); };
    showHistory_.record(std::make_unique<ValueEdit<QString>>(
        QStringLiteral("Label of Channel ") + QString::number(channel), before, label, put));
}

void Console::setChannelKinds(int first, int last, const ChannelKindSetting& setting)
{
    const int from = std::max(first, 1), to = std::min(last, numChannels_);
    for (int channel = from; channel <= to; ++channel) {
        if (kinds_.at(channel) == setting.normalised())
            continue;
        kinds_.set(channel, setting);
        emit kindChanged(channel);
    }
    // Who moved a channel last is told from here on, by the channels' new rules.
    precedence_.reset();
    updateLevels();
}

void Console::replaceChannelKinds(const ChannelKinds& kinds)
{
    for (int channel = 1; channel <= numChannels_; ++channel) {
        const ChannelKindSetting& setting = kinds.at(channel);
        if (kinds_.at(channel) == setting)
            continue;
        kinds_.set(channel, setting);
        emit kindChanged(channel);
    }
    precedence_.reset();
}

namespace {
// The kinds of a run of channels, as an undo step keeps them.
struct KindRun {
    int first = 1;
    std::vector<ChannelKindSetting> settings;
    bool operator==(const KindRun&) const = default;
};
} // namespace

bool Console::editChannelKinds(int first, int last, const ChannelKindSetting& setting)
{
    const int from = std::max(first, 1), to = std::min(last, numChannels_);
    if (from > to)
        return false;
    KindRun before{from, {}}, after{from, {}};
    for (int channel = from; channel <= to; ++channel) {
        before.settings.push_back(kinds_.at(channel));
        after.settings.push_back(setting.normalised());
    }
    if (before == after)
        return false;
    const auto put = [this](const KindRun& run) {
        for (std::size_t i = 0; i < run.settings.size(); ++i) {
            const int channel = run.first + int(i);
            if (channel > numChannels_ || kinds_.at(channel) == run.settings[i])
                continue;
            kinds_.set(channel, run.settings[i]);
            emit kindChanged(channel);
        }
        precedence_.reset();
        updateLevels();
    };
    put(after);
    const QString what = from == to ? QStringLiteral("Kind of Channel %1").arg(from)
                                    : QStringLiteral("Kind of Channels %1-%2").arg(from).arg(to);
    showHistory_.record(std::make_unique<ValueEdit<KindRun>>(what, before, after, put));
    return true;
}

void Console::setCrossfader(int position)
{
    crossfader_ = std::clamp(position, 0, 255);
    emit mastersChanged();
}

void Console::setGrandMaster(int position)
{
    grandMaster_ = std::clamp(position, 0, 255);
    emit mastersChanged();
}

void Console::resetSubmasterLabelsAndLevels()
{
    numSubmasters = 16;
    for (int j = 0; j < kMaxSubmasters; ++j) {
        subLabel[std::size_t(j)] = QStringLiteral("Sub ") + QString::number(j + 1);
        subLevel[std::size_t(j)] = 0;
    }
}

void Console::resetPatch()
{
    for (int k = 0; k <= kSlots; ++k)
        patch[std::size_t(k)] = k;
}

void Console::clearOutput() { dmxOut.fill(0); }

void Console::updateLevels()
{
    mixLevels(*this);
    if (layer_)
        layer_->applyTo(*this);
    emit levelsUpdated();
    if (output_)
        output_->sendOutput();
}

QString Console::outputNotice() const
{
    return layer_ ? layer_->notice() : QString();
}

void Console::endOutputLayer()
{
    if (!layer_ || layer_->notice().isEmpty())
        return;
    layer_->end();
    updateLevels();
}
