// Drawing-list keys: a line split by ParseDrawingKey, written back as the
// drawing list writes its entries (name,page,path index=rest), splits into
// the same parts.
#include "foundation/qmr_strings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line = fuzz::text(data, size);
    QString name, rest;
    int page = 0, pathIndex = 0;
    ParseDrawingKey(line, name, rest, page, pathIndex);

    const QString written = name + u',' + QString::number(page) + u',' + QString::number(pathIndex) + u'=' + rest;
    QString name2, rest2;
    int page2 = 0, pathIndex2 = 0;
    ParseDrawingKey(written, name2, rest2, page2, pathIndex2);
    FUZZ_CHECK_EQ(name2, name);
    FUZZ_CHECK_EQ(rest2, rest);
    FUZZ_CHECK_EQ(page2, page);
    FUZZ_CHECK_EQ(pathIndex2, pathIndex);
    return 0;
}
