#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a DMX USB Pro sent, collected for the reply parser, and never more than kCapacity bytes of
// it. A reply is at most a few hundred bytes; a widget (or anything else on the port) that keeps
// sending cannot make the console hold more. When the bytes pass the capacity the oldest go first,
// and then everything up to the next start delimiter, so that what is kept starts where a message
// may start; with no start delimiter left, nothing is kept.
class WidgetReplyBuffer {
public:
    static constexpr qsizetype kCapacity = 2048;

    void append(QByteArrayView bytes);
    const QByteArray& bytes() const { return bytes_; }
    // The bytes collected, leaving the buffer empty.
    QByteArray take();
    void clear() { bytes_.clear(); }

private:
    QByteArray bytes_;
};
