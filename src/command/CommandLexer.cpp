/*
 * Turns command text into tokens one UTF-16 character at a time. Digits and points gather in
 * pendingNumber_. F or f drops that number and adds Full. Operator characters are found through an
 * ASCII table and flush the pending number first, even when it is empty. Any other character
 * becomes a bracket token and leaves the number open. dispTokens and takeTokens read or hand over
 * the tokens_ list that these steps fill.
 */
#include "command/CommandLexer.h"

#include "engine/Values.h"
#include "engine/Windows1252.h"

#include <array>
#include <utility>

namespace {

// "[ 32]" for a blank: the code in padded form between brackets. Built once for all 256 codes.
const QString& bracketToken(unsigned char code)
{
    static const std::array<QString, 256> tokens = [] {
        std::array<QString, 256> texts;
        for (int c = 0; c < 256; ++c)
            texts[std::size_t(c)] = u'[' + values::paddedForm(c) + u']';
        return texts;
    }();
    return tokens[code];
}

// The operator token a character stands for, or nullptr when it has none. Compared exactly:
// upper and lower case are listed, nothing else is folded.
const QString* operatorFor(char16_t c)
{
    // Built once: 128 entries for the ASCII codes, null where a character is no operator.
    static const std::array<const QString*, 128> table = [] {
        const std::pair<const char*, const QString*> words[] = {
            {"@Aa*", &CommandLexer::kAt},    {"+pP", &CommandLexer::kAnd},  {"/Tt", &CommandLexer::kThru},
            {"-eE", &CommandLexer::kExcept}, {"cC", &CommandLexer::kCue},   {"rR", &CommandLexer::kRecord},
            {"gG", &CommandLexer::kGo},      {"bB", &CommandLexer::kBlind}, {"lL", &CommandLexer::kLive},
            {"mM", &CommandLexer::kMaster},  {"sS", &CommandLexer::kSpeed}, {"\r", &CommandLexer::kEnd}};
        std::array<const QString*, 128> byCharacter{};
        for (const auto& [letters, token] : words)
            for (const char* letter = letters; *letter; ++letter)
                byCharacter[std::size_t(*letter)] = token;
        return byCharacter;
    }();
    // Codes of 128 and above are outside the table and have no operator.
    return c < table.size() ? table[c] : nullptr;
}

} // namespace

void CommandLexer::lexTokens(QStringView character)
{
    if (character.isEmpty())
        return;
    if (character.size() > 1) { // a surrogate pair: no code in the code page
        // The pending number stays open, as with any bracket token.
        tokens_.append(bracketToken('?'));
        return;
    }
    const char16_t c = character.front().unicode();
    if ((c >= u'0' && c <= u'9') || c == u'.') {
        pendingNumber_.append(QChar(c));
        return;
    }
    if (c == u'F' || c == u'f') {
        // Full drops the digits typed before it.
        pendingNumber_.clear();
        tokens_.append(kFull);
        return;
    }
    if (const QString* op = operatorFor(c)) {
        flushThen(*op);
        return;
    }
    tokens_.append(bracketToken(windows1252::byteOf(QChar(c))));
}

void CommandLexer::lexCommand(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate without a low one after it is lexed alone, as a single unit.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        lexTokens(text.sliced(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    // The CR maps to kEnd, so it flushes the last number: "1@50" yields "1", "@", "50", "|".
    lexTokens(u"\r");
}

void CommandLexer::flushThen(const QString& operatorToken)
{
    tokens_.append(pendingNumber_);
    pendingNumber_.clear();
    tokens_.append(operatorToken);
}

QString CommandLexer::dispTokens() const
{
    qsizetype length = 0;
    for (const QString& token : tokens_)
        length += token.size() + 1;
    QString joined;
    joined.reserve(length);
    for (const QString& token : tokens_) {
        joined += token;
        joined += u' ';
    }
    qsizetype first = 0;
    qsizetype end = joined.size();
    while (first < end && joined[first] == u' ')
        ++first;
    while (end > first && joined[end - 1] == u' ')
        --end;
    // Tokens "1", "@", "50", "|" join to "1 @ 50 | ". Trimming gives "1 @ 50 |", and dropping the
    // "|" leaves "1 @ 50 ".
    if (end > first)
        --end; // the end token
    return joined.sliced(first, end - first);
}

QStringList CommandLexer::takeTokens()
{
    QStringList taken;
    // Only the token list is emptied; pendingNumber_ is left as it is.
    taken.swap(tokens_);
    return taken;
}
