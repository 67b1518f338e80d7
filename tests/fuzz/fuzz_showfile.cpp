// The show file reader, from the bytes of a file to the console it fills, and the writer of what it
// read.
#include "LoadingConsole.h"
#include "ScratchFile.h"

#include "engine/ShowFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = writeScratch(QStringLiteral(".shw"), data, size);
    LoadingConsole fresh; // a show load depends on the console before it: a fresh one each time
    ShowFile::load(fresh.console, path);
    ShowFile::format(fresh.console, QStringLiteral("1/2/24 10:00:00"));
    return 0;
}
