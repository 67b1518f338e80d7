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
