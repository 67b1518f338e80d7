// The command line: any typed text, one command per line, lexed, parsed and carried out on a
// console that records what it was told.
#include "command/CommandLine.h"
#include "support/RecordingCommandTarget.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    RecordingCommandTarget console(48);
    CommandLine line(console);
    for (const QString& command : text.split(u'\n'))
        line.execute(command);
    return 0;
}
