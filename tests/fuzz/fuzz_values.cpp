// The console's number semantics: the numeric value of any text, every text form and rounding of
// the number it gives (and of any bit pattern of a double), and the field reader's numbers.
#include "engine/TextFieldReader.h"
#include "engine/Values.h"

#include <cmath>
#include <cstring>

namespace {

void everyForm(double value)
{
    values::paddedForm(value);
    values::plainForm(value);
    values::hashPointZero(value);
    values::localeNumber(value);
    values::localeNumber(values::single(value));
    values::nearest(value);
    values::floorOf(value);
    values::toInteger(value);
    values::toIntegerClamped(value);
    values::truncatedInt(value);
    values::truncatedInt(values::nearest(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    const QString latin = QString::fromLatin1(text, qsizetype(size));
    for (const QString& each : {latin, QString::fromUtf8(text, qsizetype(size))}) {
        const double value = values::numericValue(each);
        if (!std::isfinite(value))
            __builtin_trap(); // the numeric value of a text is always a number
        everyForm(value);
        values::parseLocaleNumber(each);
    }
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        everyForm(raw);
    }

    TextFieldReader reader(latin);
    FileError error;
    for (int field = 0; !reader.atEnd() && field < 64; ++field) {
        std::int16_t integer = 0;
        double number = 0;
        const bool read = field % 2 ? reader.readInteger(integer, error) : reader.readDouble(number, error);
        if (!read && error.number == 62)
            break;
    }
    return 0;
}
