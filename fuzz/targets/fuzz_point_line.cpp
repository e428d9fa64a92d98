// Point lines: each line's action and point, written as a point line and
// read again, give the same action and nearly the same point (what the
// format keeps); written once more, the same point and text.
#include "fuzz/fuzz_support.h"
#include "takeoff_model/point_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

QString writeAll(const TQMRPointList& list)
{
    QString text;
    for (int i = 0; i < list.Count(); ++i) {
        text += list.MakePointLine(list.getPointAction(i), list.getPoint(i));
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Ten significant digits or three decimals, what a point line keeps.
bool nearlyEqual(double written, double read)
{
    return std::fabs(read - written) <= std::max(0.0006, std::fabs(written) * 1e-9);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQMRPointList list;
    list.setText(fuzz::text(data, size));
    const QString written = writeAll(list);
    TQMRPointList once;
    once.setText(written);
    FUZZ_CHECK_EQ(once.Count(), list.Count());
    for (int i = 0; i < once.Count(); ++i) {
        FUZZ_CHECK_EQ(once.getPointAction(i), list.getPointAction(i));
        FUZZ_CHECK(nearlyEqual(list.getPoint(i).X, once.getPoint(i).X), fuzz::show(once.Strings(i)));
        FUZZ_CHECK(nearlyEqual(list.getPoint(i).Y, once.getPoint(i).Y), fuzz::show(once.Strings(i)));
    }
    // Written again, the values stay exactly; from then on the text too (a
    // value that rounded to a whole number, "0.000", is written "0" next).
    const QString rewritten = writeAll(once);
    TQMRPointList twice;
    twice.setText(rewritten);
    for (int i = 0; i < once.Count(); ++i) {
        FUZZ_CHECK_EQ(twice.getPointAction(i), once.getPointAction(i));
        FUZZ_CHECK_EQ(twice.getPoint(i).X, once.getPoint(i).X);
        FUZZ_CHECK_EQ(twice.getPoint(i).Y, once.getPoint(i).Y);
    }
    FUZZ_CHECK_EQ(writeAll(twice), rewritten);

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
                FUZZ_CHECK(nearlyEqual(was, is), fuzz::show(one.Strings(0)));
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
