#include "output/WidgetReplyBuffer.h"

#include "output/UsbProMessages.h"

void WidgetReplyBuffer::append(QByteArrayView bytes)
{
    // Of a large arrival only its last kCapacity bytes could be kept anyway.
    if (bytes.size() > kCapacity) {
        bytes_.clear();
        bytes = bytes.last(kCapacity);
    }
    bytes_.append(bytes);
    if (bytes_.size() <= kCapacity)
        return;
    const qsizetype excess = bytes_.size() - kCapacity;
    const qsizetype start = bytes_.indexOf(char(usbpro::kStartDelimiter), excess);
    if (start < 0)
        bytes_.clear();
    else
        bytes_.remove(0, start);
}

QByteArray WidgetReplyBuffer::take()
{
    QByteArray all;
    all.swap(bytes_);
    return all;
}
