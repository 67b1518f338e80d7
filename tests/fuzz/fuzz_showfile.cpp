// The show file reader, from the bytes of a file to the console it fills, and the writer of what it
// read.
#include "ScratchFile.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/ShowFile.h"
#include "support/RecordingOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = writeScratch(QStringLiteral(".shw"), data, size);
    RecordingOutput output;
    Console console;
    console.setOutputRouting(&output);
    console.setNumChannels(48);
    console.cueTable().resetCueTable();
    ShowFile::load(console, path);
    ShowFile::format(console, QStringLiteral("1/2/24 10:00:00"));
    return 0;
}
