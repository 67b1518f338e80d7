#include "patch/PatchEntry.h"

#include "engine/Values.h"

namespace patch_entry {

int fromFaderText(QStringView text)
{
    return values::toInteger(values::numericValue(text)).value_or(0);
}

} // namespace patch_entry
