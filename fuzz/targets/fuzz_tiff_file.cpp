// TIFF files in memory: the information and (within a small pixel store
// limit) the pixels of the first pages are read without harm; a page that
// loads has pixels.
#include "fuzz/fuzz_support.h"
#include "platform/imaging/raster_file.h"
#include "platform/imaging/tiff_reader.h"

using namespace platform::imaging;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetMaxStoreBytes(16 << 20);
    int code = 0;
    const auto tiff = TiffFile::OpenMemory(fuzz::bytes(data, size), code);
    if (!tiff)
        return 0;
    const int pages = tiff->PageCount();
    for (int page = 1; page <= pages && page <= 4; ++page) {
        FileInfo info;
        if (tiff->PageInfo(page, info) != kSuccess)
            continue;
        BitmapHandle bitmap;
        FileInfo loaded;
        if (tiff->LoadPage(page, bitmap, loaded) == kSuccess)
            FUZZ_CHECK(bitmap.Allocated(), "a loaded page has pixels");
    }
    return 0;
}
