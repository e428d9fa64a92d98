// Cell information strings: the first byte picks the version the rest is
// read as; the record written in the current form reads back to the same
// text (both record kinds).
#include "fuzz/fuzz_support.h"
#include "takeoff_model/cell_info.h"
#include "tests/takeoff_model/cell_info_samples.h"

#include <QStringList>

#include <cmath>
#include <cstring>

namespace {

template <class Info> void checkRoundTrip(int version, const QString& input, bool zoomSettles)
{
    Info first(1);
    first.ExtractFromString(version, input);
    const QString once = first.MakeCellInfoString(CellInfoCurrentVersion);
    Info second(1);
    second.ExtractFromString(CellInfoCurrentVersion, once);
    const QString twice = second.MakeCellInfoString(CellInfoCurrentVersion);
    // The on-screen record keeps its zoom to four significant digits.
    if (zoomSettles)
        FUZZ_CHECK_EQ(testsupport::WithoutZoom(twice), testsupport::WithoutZoom(once));
    else
        FUZZ_CHECK_EQ(twice, once);
    Info third(1);
    third.ExtractFromString(CellInfoCurrentVersion, twice);
    FUZZ_CHECK_EQ(third.MakeCellInfoString(CellInfoCurrentVersion), twice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int version = data[0] % (CellInfoCurrentVersion + 1);
    const QString input = fuzz::text(data + 1, size - 1);
    checkRoundTrip<TQMRCellInfoOS>(version, input, true);
    // Any finite factor (bytes 1 to 8 as a double) is written so that it
    // reads back as nearly itself.
    if (size >= 9) {
        double factor = 0;
        std::memcpy(&factor, data + 1, sizeof factor);
        if (std::isfinite(factor)) {
            TQMRCellInfo cell(1);
            cell.setCellRef(QStringLiteral("A1"));
            cell.setScale(QStringLiteral("1:100"));
            cell.setFactor(factor);
            TQMRCellInfo back(1);
            back.ExtractFromString(CellInfoCurrentVersion, cell.MakeCellInfoString(CellInfoCurrentVersion));
            FUZZ_CHECK(std::fabs(back.Factor() - factor) <= std::fabs(factor) * 1e-14,
                       fuzz::show(cell.MakeCellInfoString(CellInfoCurrentVersion)));
        }
    }
    checkRoundTrip<TQMRCellInfo>(version, input, false);
    return 0;
}
