// The patch file reader, from the bytes of a file to the listing and the table in force, and the
// writer of what it read.
#include "LoadingConsole.h"
#include "ScratchFile.h"

#include "patch/PatchFile.h"
#include "patch/SoftPatch.h"
#include "support/ScriptedDialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = writeScratch(QStringLiteral(".patch"), data, size);
    // A load reads nothing of the patch before it (the patch is never marked changed here) and,
    // when it succeeds, replaces all of it: one console and one patch serve every input, since
    // building the 512-row listing costs more than most loads.
    static LoadingConsole loading;
    static ScriptedDialogs dialogs;
    static SoftPatch patch(loading.console, dialogs, [] { return QStringLiteral("1/2/24 10:00:00"); });
    dialogs.messages.clear();
    patch.loadPatch(path);
    patch_file::serialize(patch.nameLabel(), patch.dateLabel(), patch.listing().allRows());
    return 0;
}
