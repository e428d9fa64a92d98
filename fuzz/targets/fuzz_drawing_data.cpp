// Drawing-data texts: a text loaded into a project of two drawings; the
// texts of its cells, written by the draw list, load into a like project as
// the same texts.
#include "fuzz/fuzz_support.h"
#include "fuzz/text_draw_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TextDrawList first;
    try {
        first.Load(fuzz::text(data, size));
    } catch (const eDrawListException&) {
        // what was read before the malformed line stays
    }
    const QString written = first.cellTexts();
    fuzz::TextDrawList second;
    second.Load(written);
    FUZZ_CHECK_EQ(second.cellTexts(), written);
    return 0;
}
