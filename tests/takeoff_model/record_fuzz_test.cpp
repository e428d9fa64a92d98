// Random and truncated record texts fed to the readers. Run under the
// sanitizers: nothing here may crash, read out of bounds or overflow, and a
// text once written must read back to the same text.
#include "common/seeded_rng.h"
#include "takeoff_model/cell_list.h"
#include "tests/takeoff_model/cell_info_samples.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using testsupport::Rng;

// A field as a broken writer or a damaged file might leave it.
QString randomField(Rng& rng)
{
    // The list mixes the limits of a 32-bit integer and the values just past them, numbers that
    // overflow or underflow a double, non-finite names, stray blanks, and pieces containing the
    // separators themselves, which shift the fields after them.
    static const char* const pieces[] = {
        "",      "0",        "1",        "-1",          "4",         "255",         "256",
        "2147483647", "-2147483648", "2147483648", "99999999999999999999", "1.5", "-0.0",
        "1e308", "1e999",    "-1e999",   "nan",         "NaN",       "inf",         "-INF",
        "1E-320", "0x10",    "$FF",      " 12",         "12 ",       "1,5",         "=",
        "**",    "RFU",      "80",       "FFFF",        "ZZ",        "1101",        "\xC3\xA9",
        "1.79769313486232E308", "-1.79769313486232E308", "\r\n", "\t", "9.9999e4", "+3",
    };
    const int n = static_cast<int>(sizeof pieces / sizeof pieces[0]);
    // One field in eight is free text of up to 11 characters, which may include control
    // characters, commas and equal signs.
    if (rng.below(8) == 0) {
        QString s;
        const int len = rng.below(12);
        for (int i = 0; i < len; ++i)
            s += QChar(static_cast<char16_t>(rng.below(0x250)));
        return s;
    }
    // One piece holds a two-byte UTF-8 sequence, so the table must be decoded as UTF-8.
    return QString::fromUtf8(pieces[rng.below(n)]);
}

QString randomRecord(Rng& rng, int maxFields)
{
    // Most keys look like cell names from A0 to A49. One in four is a random field, and one record
    // in ten lacks the equal sign. A field may itself contain a comma, so a reader can see more
    // than maxFields fields.
    QString s = rng.below(4) == 0 ? randomField(rng) : QStringLiteral("A%1").arg(rng.below(50));
    if (rng.below(10) != 0)
        s += u'=';
    const int fields = rng.below(maxFields + 1);
    for (int i = 0; i < fields; ++i) {
        if (i)
            s += u',';
        s += randomField(rng);
    }
    return s;
}

QString randomPointLine(Rng& rng)
{
    QString s = rng.below(5) == 0 ? randomField(rng) : QString::number(rng.below(40));
    // With 0 or 1 fields a coordinate is missing; with 3 to 5 there is a tail that edits must
    // preserve.
    const int fields = rng.below(6);
    for (int i = 0; i < fields; ++i) {
        s += u',';
        s += rng.below(3) == 0 ? randomField(rng) : QString::number(rng.below(2000) - 1000);
    }
    return s;
}

// A valid string cut at every length.
std::vector<QString> truncations(const QString& s)
{
    std::vector<QString> out;
    // The bound is inclusive, so both the empty string and the full text are among the results.
    for (qsizetype n = 0; n <= s.size(); ++n)
        out.push_back(s.left(n));
    return out;
}

} // namespace

TEST(RecordFuzz, CellInfoStringsReadAndWriteStably)
{
    // The fixed seed makes a failing input come back on the next run.
    Rng rng(20261217);
    std::vector<QString> inputs;
    for (int i = 0; i < 1200; ++i)
        inputs.push_back(randomRecord(rng, 50));
    for (const QString& t : truncations(testsupport::FilledCellInfoString(4)))
        inputs.push_back(t);

    for (const QString& input : inputs) {
        for (int version : {0, 1, 3, 4}) {
            // Once read and written, a text reads back to itself.
            TQMRCellInfoOS os(1);
            // The first read may drop or normalise damaged fields, so the output is not compared
            // with the input. It is written in version 4 whatever version was read, so all later
            // reads use 4.
            os.ExtractFromString(version, input);
            const QString once = os.MakeCellInfoString(4);
            TQMRCellInfoOS again(1);
            again.ExtractFromString(4, once);
            const QString twice = again.MakeCellInfoString(4);
            // The zoom keeps four significant digits, so a denormal zoom may
            // settle one round later; every other field is stable at once.
            ASSERT_EQ(testsupport::WithoutZoom(twice).toStdString(), testsupport::WithoutZoom(once).toStdString())
                << input.toStdString() << " v" << version;
            // From the second text on, the whole string must be stable, zoom included.
            TQMRCellInfoOS third(1);
            third.ExtractFromString(4, twice);
            ASSERT_EQ(third.MakeCellInfoString(4).toStdString(), twice.toStdString()) << input.toStdString();

            // The plain record type goes through the same cycle, with the full text compared after
            // one round.
            TQMRCellInfo plain(1);
            plain.ExtractFromString(version, input);
            const QString plainOnce = plain.MakeCellInfoString(4);
            TQMRCellInfo plainAgain(1);
            plainAgain.ExtractFromString(4, plainOnce);
            ASSERT_EQ(plainAgain.MakeCellInfoString(4).toStdString(), plainOnce.toStdString())
                << input.toStdString() << " v" << version;

            // Layer queries on whatever was read.
            for (int layer : {-1, 0, 7, 100})
                (void)os.getLayerVisible(layer);
        }
    }
}

TEST(RecordFuzz, PointListsSurviveRandomLinesAndOperations)
{
    Rng rng(4711);
    for (int round = 0; round < 400; ++round) {
        TQMRPointList list;
        const int n = rng.below(12);
        for (int i = 0; i < n; ++i)
            list.Add(randomPointLine(rng));

        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        list.GetMinMax(minX, minY, maxX, maxY);
        (void)list.CurrentPointCount();
        // Starting at -1 also tries the index that stands for no line.
        for (int i = -1; i < list.Count(); ++i) {
            (void)list.FindFirst(i);
            (void)list.FindLast(i);
        }
        int s = -1, e = -1, k = -1;
        (void)list.ClosestLineDistance({3, 4}, s, e, taArea);
        (void)list.ClosestPointDistance({3, 4}, k);
        for (int i = 0; i < list.Count(); ++i) {
            list.setIndex(i);
            // Takes the text from the fourth field on before any edit, since the edits below may
            // replace only the first three.
            const QString tail = list.Strings(i).section(u',', 3);
            // Shifting X and negating Y normally changes the point, so the line is really
            // rewritten and not left alone as equal.
            list.setRealPoint({list.RealPoint().X + 0.5, -list.RealPoint().Y});
            list.setAction(static_cast<TDrawAction>(rng.below(37)));
            list.setPoint(i, list.getPoint(i));
            list.setPointAction(i, list.getPointAction(i));
            EXPECT_EQ(list.Strings(i).section(u',', 3), tail);
        }
        while (list.Count() > 0) {
            // DeletePoint can remove several lines or none. Comparing the count guarantees that
            // each turn removes at least one line, so the loop ends.
            const int before = list.Count();
            list.DeletePoint(rng.below(list.Count()));
            if (list.Count() == before)
                list.StringList::Delete(0); // an action that deletes nothing
        }
    }
}

TEST(RecordFuzz, CellListsSurviveRandomEntries)
{
    Rng rng(99);
    for (int round = 0; round < 200; ++round) {
        TQMRCellListOS list;
        // Versions 0 to 5 include one above the 4 used for writing.
        list.setVersion(rng.below(6));
        const int n = rng.below(8);
        for (int i = 0; i < n; ++i) {
            auto points = std::make_unique<TQMREditPointList>();
            // The number of lines is drawn once, in the initialiser, and can be 0, so empty point
            // lists occur as well.
            for (int j = rng.below(5); j > 0; --j)
                points->Add(randomPointLine(rng));
            // The move hands the points to the list. One entry in four gets none, and its unused
            // point list is freed at the end of the turn.
            list.AddObject(randomRecord(rng, 50), rng.below(4) == 0 ? nullptr : std::move(points));
        }
        for (int i = 0; i < list.Count(); ++i) {
            // Selects the entry that the next two calls change. Afterwards the stored string must
            // match the current record written in version 4, whatever version the list was set to.
            list.setCellIndex(i);
            list.updateMinMax();
            list.setLayerVisible(rng.below(20), rng.below(2) == 0);
            EXPECT_EQ(list.Strings(i), list.CellInfo().MakeCellInfoString(4));
        }
        (void)list.FindCellInfo(QStringLiteral("a1"));
        list.PurgePhantoms();
        // Entries are deleted in random order, with and without points, until the list is empty.
        while (list.Count() > 0)
            list.Delete(rng.below(list.Count()));
    }
}
