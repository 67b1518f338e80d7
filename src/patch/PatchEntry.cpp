#include "patch/PatchEntry.h"

#include "engine/Values.h"

namespace patch_entry {

std::optional<int> entryOf(QStringView text)
{
    const auto entry = values::toInteger(values::numericValue(text));
    return entry ? std::optional<int>(*entry) : std::nullopt;
}

int fromFaderText(QStringView text) { return entryOf(text).value_or(0); }

} // namespace patch_entry
