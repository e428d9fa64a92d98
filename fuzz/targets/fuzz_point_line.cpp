// Point lines: each line's action and point, written as a point line and
// read again, give the same action and point, and the written line is stable.
#include "fuzz/fuzz_support.h"
#include "takeoff_model/point_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQMRPointList list;
    list.setText(fuzz::text(data, size));
    QString written;
    for (int i = 0; i < list.Count(); ++i) {
        written += list.MakePointLine(list.getPointAction(i), list.getPoint(i));
        written += QStringLiteral("\r\n");
    }
    TQMRPointList once;
    once.setText(written);
    FUZZ_CHECK_EQ(once.Count(), list.Count());
    TQMRPointList twice;
    QString rewritten;
    for (int i = 0; i < once.Count(); ++i) {
        rewritten += once.MakePointLine(once.getPointAction(i), once.getPoint(i));
        rewritten += QStringLiteral("\r\n");
    }
    FUZZ_CHECK_EQ(rewritten, written);
    twice.setText(rewritten);
    for (int i = 0; i < once.Count(); ++i) {
        FUZZ_CHECK_EQ(twice.getPointAction(i), once.getPointAction(i));
        FUZZ_CHECK_EQ(twice.getPoint(i).X, once.getPoint(i).X);
        FUZZ_CHECK_EQ(twice.getPoint(i).Y, once.getPoint(i).Y);
    }

    // Any finite point (the input's first 16 bytes as two doubles) written
    // as a point line reads back as nearly that point: ten significant
    // digits or three decimals.
    if (size >= 16) {
        double xy[2];
        std::memcpy(xy, data, sizeof xy);
        if (std::isfinite(xy[0]) && std::isfinite(xy[1])) {
            TQMRPointList one;
            one.setText(one.MakePointLine(daLine, {xy[0], xy[1]}));
            const TQMRRealPoint back = one.getPoint(0);
            for (const auto& [was, is] : {std::pair{xy[0], back.X}, std::pair{xy[1], back.Y}})
                FUZZ_CHECK(std::fabs(is - was) <= std::max(0.0006, std::fabs(was) * 1e-9), fuzz::show(one.Strings(0)));
        }
    }

    // The list's own queries on whatever was read.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    list.GetMinMax(minX, minY, maxX, maxY);
    (void)list.CurrentPointCount();
    const int probes = std::min(list.Count(), 64);
    for (int i = 0; i < probes; ++i) {
        (void)list.FindFirst(i);
        (void)list.FindLast(i);
    }
    return 0;
}
