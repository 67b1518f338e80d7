#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Turns a typed command into tokens, one character at a time. Every word of the command language
// is one character ("C" and "c" both mean Cue); digits and points gather into a pending number
// that the next operator character flushes, even when it is empty, so every operator but Full
// follows a number token. A character without a meaning becomes a bracket token "[ 32]" holding
// its code in the Windows-1252 code page, and does not end the pending number: "1 2" reads 12.
class CommandLexer {
public:
    static inline const QString kFull = QStringLiteral("F");
    static inline const QString kAt = QStringLiteral("@");
    static inline const QString kAnd = QStringLiteral("+");
    static inline const QString kThru = QStringLiteral("/");
    static inline const QString kExcept = QStringLiteral("-");
    static inline const QString kCue = QStringLiteral("Cue");
    static inline const QString kRecord = QStringLiteral("Record");
    static inline const QString kGo = QStringLiteral("Go");
    static inline const QString kBlind = QStringLiteral("Blind");
    static inline const QString kLive = QStringLiteral("Live");
    static inline const QString kMaster = QStringLiteral("Master");
    static inline const QString kSpeed = QStringLiteral("Speed");
    static inline const QString kEnd = QStringLiteral("|");

    // One character: a single UTF-16 unit, or a surrogate pair (a character the code page cannot
    // hold, so it reads as "?"). An empty text does nothing.
    void lexTokens(QStringView character);
    // Every character of the text, then the CR that ends a command.
    void lexCommand(QStringView text);

    // The token list as the previous-command label shows it: each token followed by a blank,
    // leading and trailing blanks removed, then the last character (the end token) dropped.
    // "1@50" shows "1 @ 50 " with its trailing blank.
    QString dispTokens() const;

    const QStringList& tokens() const { return tokens_; }
    // Hands the list over and leaves it empty.
    QStringList takeTokens();
    const QString& pendingNumber() const { return pendingNumber_; }

private:
    void flushThen(const QString& operatorToken);

    QStringList tokens_;
    QString pendingNumber_;
};
