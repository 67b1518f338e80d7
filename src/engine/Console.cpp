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

const std::int16_t* Console::subColumn(int sub) const
{
    const auto j = std::size_t(sub);
    if (subColumns_.empty()) {
        subColumns_.resize(kSubmasterCapacity);
        subColumnVersion_.assign(kSubmasterCapacity, 0);
    }
    std::vector<std::int16_t>& column = subColumns_[j];
    if (subColumnVersion_[j] != subContentVersion_) {
        column.resize(kChannelIndexes);
        for (std::size_t c = 0; c < std::size_t(kChannelIndexes); ++c)
            column[c] = subChannelLevel_[c * kSubmasterCapacity + j];
        subColumnVersion_[j] = subContentVersion_;
    }
    return column.data();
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
    stagePlan_ = StagePlan();
    precedence_.reset();
    emit stagePlanChanged();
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
// The kinds of some channels, as an undo step keeps them.
using KindsOf = std::vector<std::pair<int, ChannelKindSetting>>;
} // namespace

bool Console::editChannelKinds(int first, int last, const ChannelKindSetting& setting)
{
    std::vector<int> channels;
    for (int channel = std::max(first, 1); channel <= std::min(last, numChannels_); ++channel)
        channels.push_back(channel);
    return editChannelKinds(channels, setting);
}

bool Console::editChannelKinds(const std::vector<int>& channels, const ChannelKindSetting& setting)
{
    std::vector<int> sorted = channels;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    KindsOf before, after;
    for (const int channel : sorted) {
        if (channel < 1 || channel > numChannels_ || kinds_.at(channel) == setting.normalised())
            continue;
        before.emplace_back(channel, kinds_.at(channel));
        after.emplace_back(channel, setting.normalised());
    }
    if (after.empty())
        return false;
    const auto put = [this](const KindsOf& kinds) {
        for (const auto& [channel, kind] : kinds) {
            if (channel > numChannels_)
                continue;
            kinds_.set(channel, kind);
            emit kindChanged(channel);
        }
        precedence_.reset();
        updateLevels();
    };
    put(after);
    const int from = after.front().first, to = after.back().first;
    const QString what = after.size() == 1 ? QStringLiteral("Kind of Channel %1").arg(from)
                         : to - from + 1 == int(after.size())
                             ? QStringLiteral("Kind of Channels %1-%2").arg(from).arg(to)
                             : QStringLiteral("Kind of %1 Channels").arg(after.size());
    showHistory_.record(std::make_unique<ValueEdit<KindsOf>>(what, before, after, put));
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

void Console::clearOutput()
{
    dmxOut.fill(0);
}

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
