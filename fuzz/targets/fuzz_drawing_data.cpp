// Drawing-data texts: a text loaded into a project of two drawings; the
// texts of its cells, written by the draw list, loaded in place of its cells
// give the same texts.
#include "fuzz/fuzz_support.h"
#include "fuzz/text_draw_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const auto load = [](fuzz::TextDrawList& list, const QString& text) {
        try {
            list.Load(text);
        } catch (const eDrawListException&) {
            // what was read before the malformed line stays
        }
    };
    fuzz::TextDrawList first;
    load(first, input);
    const QString written = first.cellTexts();
    // The same project (an old text may have added drawings to it), its
    // cells replaced by the written texts.
    fuzz::TextDrawList second;
    load(second, input);
    second.Load(written);
    FUZZ_CHECK_EQ(second.cellTexts(), written);
    return 0;
}
