/*
 * Reads and writes a fade cell's timing grammar. strictParse splits the text into tokens, reads
 * the first as the up/down pair and each later one by its marker, with strictMs reading every
 * number, and fails whole on any token it cannot read. parse falls back to the fade time box's
 * reading in that case, or when nothing goes beyond one time. format writes a timing back in its
 * shortest form.
 */
#include "playback/CueTiming.h"

#include "engine/Values.h"
#include "playback/FadeTimeText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

std::int64_t CueTiming::lengthMs() const
{
    // Summed in 64 bits so no pair can overflow: up 3000 with no delay against down 5000 after a
    // 2000 delay gives 7000.
    return std::max(std::int64_t(upDelayMs) + upMs, std::int64_t(downDelayMs) + downMs);
}

namespace cue_timing {

namespace {

// The largest 32-bit integer, so every time read fits the int32 fields of a timing.
constexpr double kLongestMs = std::numeric_limits<std::int32_t>::max();

// Seconds written as digits with at most one decimal point ("." or the user's): nothing else, not
// even a sign, so "-1" and "1e9" are outside the grammar.
std::optional<std::int32_t> strictMs(QStringView text)
{
    // Whichever point was written becomes ".", so the C locale reads it: "2,5" in a comma locale
    // reads as 2.5 s, and a second point, as in "1.2.3", fails.
    const QString point = QLocale().decimalPoint();
    QString number;
    number.reserve(text.size());
    bool digits = false;
    bool pointSeen = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits = true;
            number += c;
        } else if (!pointSeen && (c == u'.' || (point.size() == 1 && c == point[0]))) {
            pointSeen = true;
            number += u'.';
        } else {
            return std::nullopt;
        }
    }
    // An empty text, as after a bare "d", or a point alone fails here.
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double seconds = QLocale::c().toDouble(number, &ok);
    // Too many digits for a double is longer than any fade can be.
    const double ms = ok && std::isfinite(seconds) ? std::min(seconds * 1000.0, kLongestMs) : kLongestMs;
    return std::int32_t(values::nearest(ms));
}

// "A" or "A/B"; B left out is A.
bool readPair(QStringView text, std::int32_t& first, std::int32_t& second)
{
    // The pair splits at the first slash; a second slash lands in B and fails there, as does an
    // empty B ("3/").
    const qsizetype slash = text.indexOf(u'/');
    const auto a = strictMs(slash < 0 ? text : text.first(slash));
    if (!a)
        return false;
    first = *a;
    second = *a;
    if (slash < 0)
        return true;
    const auto b = strictMs(text.sliced(slash + 1));
    if (!b)
        return false;
    second = *b;
    return true;
}

std::optional<CueTiming> strictParse(const QString& text)
{
    // Runs of blanks and tabs count as one separator and empty parts are dropped, so every token
    // has a first character.
    const QStringList parts = text.split(QChar(u' '), Qt::SkipEmptyParts);
    QStringList tokens;
    for (const QString& part : parts)
        tokens += part.split(QChar(u'\t'), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return std::nullopt;
    CueTiming timing;
    if (!readPair(tokens.first(), timing.upMs, timing.downMs))
        return std::nullopt;
    bool delay = false, follow = false, link = false;
    // A repeated marker, any other first character or a ">" with nothing after it falls to the
    // failing branch; "0.2 F0 >1" gives up and down 200, follow 0 and link "1".
    for (qsizetype k = 1; k < tokens.size(); ++k) {
        const QStringView token = tokens[k];
        const QChar marker = token.front().toLower();
        const QStringView rest = token.sliced(1);
        if (marker == u'd' && !delay) {
            delay = true;
            if (!readPair(rest, timing.upDelayMs, timing.downDelayMs))
                return std::nullopt;
        } else if (marker == u'f' && !follow) {
            follow = true;
            timing.followMs = strictMs(rest);
            if (!timing.followMs)
                return std::nullopt;
        } else if (marker == u'>' && !link && !rest.isEmpty()) {
            link = true;
            timing.link = rest.toString();
        } else {
            return std::nullopt;
        }
    }
    return timing;
}

} // namespace

CueTiming parse(const QString& text)
{
    std::optional<CueTiming> timing = strictParse(text);
    // A plain number is read as the fade time box reads it, so a cell without timing fades
    // exactly as it did; so is a text outside the grammar, at its leading number.
    if (!timing || (!timing->splits() && !timing->followMs && timing->link.isEmpty())) {
        CueTiming plain;
        plain.upMs = plain.downMs = fade_time_text::milliseconds(text);
        return plain;
    }
    return *timing;
}

bool isWellFormed(const QString& text)
{
    return strictParse(text).has_value();
}

QString secondsText(std::int32_t ms)
{
    // Negative times print as 0; 2500 gives "2.5", 50 gives "0.05" and 3000 gives "3".
    ms = std::max<std::int32_t>(0, ms);
    QString text = QString::number(ms / 1000);
    if (const int thousandths = ms % 1000) {
        QString fraction = QStringLiteral("%1").arg(thousandths, 3, 10, QChar(u'0'));
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        text += u'.' + fraction;
    }
    return text;
}

QString format(const CueTiming& timing)
{
    // Each part is left out when it holds its default: up 3000, down 3000 and delays 0 and 2000
    // give "3 d0/2".
    QString text = secondsText(timing.upMs);
    if (timing.downMs != timing.upMs)
        text += u'/' + secondsText(timing.downMs);
    if (timing.upDelayMs != 0 || timing.downDelayMs != 0) {
        text += QStringLiteral(" d") + secondsText(timing.upDelayMs);
        if (timing.downDelayMs != timing.upDelayMs)
            text += u'/' + secondsText(timing.downDelayMs);
    }
    if (timing.followMs)
        text += QStringLiteral(" f") + secondsText(*timing.followMs);
    if (!timing.link.isEmpty())
        text += QStringLiteral(" >") + timing.link;
    return text;
}

} // namespace cue_timing
