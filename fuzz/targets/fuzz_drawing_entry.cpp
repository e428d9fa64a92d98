// Drawing-list entries: a drawing text loaded into a drawing list and
// written back (the drawing text of its row) loads into another list as the
// same text.
#include "fuzz/fuzz_support.h"
#include "takeoff_model/drawing_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    TQMRDrawingListOS list;
    try {
        list.LoadDrawingInfo_V3(input);
    } catch (const Exception&) {
        return 0; // refused as a whole: nothing to write back
    }
    for (int i = 0; i < list.Count() && i < 8; ++i) {
        const QString written = list.getDrawingInfo(i);
        TQMRDrawingListOS again;
        again.setPathData(list.PathData());
        again.LoadDrawingInfo_V3(written);
        FUZZ_CHECK(again.Count() >= 1, fuzz::show(written));
        FUZZ_CHECK_EQ(again.getDrawingInfo(again.Count() - 1), written);
        (void)list.getFullDrawingFileName(i);
        (void)list.getDrawingScale(i);
    }
    return 0;
}
