#include "output/WidgetReplyBuffer.h"

#include "output/UsbProMessages.h"

#include <algorithm>

void WidgetReplyBuffer::append(QByteArrayView bytes)
{
    // Of a large arrival only its last kCapacity bytes could be kept anyway.
    bool cut = false;
    if (bytes.size() > kCapacity) {
        bytes_.clear();
        bytes = bytes.last(kCapacity);
        cut = true;
    }
    bytes_.append(bytes);
    const qsizetype excess = bytes_.size() - kCapacity;
    if (excess <= 0 && !cut)
        return;
    const qsizetype start = bytes_.indexOf(char(usbpro::kStartDelimiter), std::max<qsizetype>(excess, 0));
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
