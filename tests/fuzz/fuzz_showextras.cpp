// The show companion reader, from the bytes of a companion to the channel kinds and stage plan it
// gives, and the writer of what it read. A second line "show *" stands for the fingerprint of the show it is
// read for, so that inputs reach the sections behind it.
#include "engine/Console.h"
#include "engine/ShowExtras.h"

#include <QCryptographicHash>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray show = QByteArrayLiteral("the show's bytes");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bytes.replace("\nshow *\n",
                  "\nshow " + QCryptographicHash::hash(show, QCryptographicHash::Sha256).toHex() + '\n');
    for (const int channels : {0, 12, Console::kMaxChannels}) {
        const ShowExtras::ReadResult read = ShowExtras::parse(bytes, show, channels);
        if (read.extras.kinds.count() != channels)
            std::abort();
        // A part that was not used gives its default; what was used writes back as it was read.
        if (read.notice.contains(QLatin1String("channel kinds")) && !read.extras.kinds.allDimmers())
            std::abort();
        if (read.notice.contains(QLatin1String("stage plan")) && !read.extras.plan.isEmpty())
            std::abort();
        const ShowExtras::ReadResult again = ShowExtras::parse(read.extras.format(show), show, channels);
        if (!read.extras.empty() && (!again.notice.isEmpty() || !(again.extras.kinds == read.extras.kinds) ||
                                     !(again.extras.plan == read.extras.plan)))
            std::abort();
    }
    return 0;
}
