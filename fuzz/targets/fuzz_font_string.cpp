// Font settings strings: a font read from a string and written again reads
// back to the same string.
#include "foundation/drawing_helpers.h"
#include "foundation/font_strings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFont font;
    SettingStringToFont(font, fuzz::text(data, size));
    const QString written = FontToSettingString(font);
    TFont again;
    SettingStringToFont(again, written);
    FUZZ_CHECK_EQ(FontToSettingString(again), written);
    (void)FontStylesToGPStyle(font.Style());
    return 0;
}
