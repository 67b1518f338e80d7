#include "remote/MidiBinding.h"

#include <QList>

namespace {

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// A small whole number written with digits only ("007" is fine, "+7", " 7" and "7.0" are not).
std::optional<int> smallNumber(QStringView text, int lowest, int highest)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

QString MidiBinding::noteName(int number)
{
    return QString::fromLatin1(kNoteNames[number % 12]) + QString::number(number / 12 - 1);
}

QString MidiBinding::text() const
{
    const QString channelText = QStringLiteral("Ch %1 ").arg(channel + 1);
    if (kind == Kind::ControlChange)
        return channelText + QStringLiteral("CC %1").arg(number);
    return channelText + QStringLiteral("Note %1 (%2)").arg(noteName(number)).arg(number);
}

QString MidiBinding::storedForm() const
{
    return QStringLiteral("%1/%2/%3")
        .arg(channel + 1)
        .arg(kind == Kind::ControlChange ? QStringLiteral("cc") : QStringLiteral("note"))
        .arg(number);
}

std::optional<MidiBinding> MidiBinding::fromStoredForm(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    const auto channel = smallNumber(parts[0], 1, kChannels);
    const auto number = smallNumber(parts[2], 0, kNumbers - 1);
    if (!channel || !number)
        return std::nullopt;
    MidiBinding binding;
    if (parts[1].compare(u"cc", Qt::CaseInsensitive) == 0)
        binding.kind = Kind::ControlChange;
    else if (parts[1].compare(u"note", Qt::CaseInsensitive) == 0)
        binding.kind = Kind::Note;
    else
        return std::nullopt;
    binding.channel = *channel - 1;
    binding.number = *number;
    return binding;
}
