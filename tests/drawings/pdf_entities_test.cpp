/*
 * Tests the entity record for one drawn item of a page and the two functions that look entities up
 * by number within a layer. The entities are built by hand, without a parser or document, so a
 * failure points at the record or the lookup itself. An entity keeps its points in fPath, which
 * Clear empties, CopyEntity duplicates and AddPath extends. The lookups take an array indexed by
 * layer number, whose inner arrays hold the entities in stored order.
 */
#include "drawings/pdf_entities.h"

#include <gtest/gtest.h>

namespace {

TQMRObjPointArray Path(std::initializer_list<TQMREntityPoint> pts) { return pts; }
TQMREntityPoint P(double x, double y, TQMREntityPointType t) { return {TQMRRealPoint{x, y}, t}; }

} // namespace

TEST(PdfEntity, DefaultsAndClear)
{
    // The 7 shows up in none of the fields checked here: number and layer both start at -1.
    TQMRPDFEntity e(7);
    EXPECT_EQ(e.FEntityNumber, -1);
    EXPECT_EQ(e.FLayer, -1);
    EXPECT_TRUE(e.FText.isEmpty());
    EXPECT_TRUE(e.FTextFont.isEmpty());
    EXPECT_EQ(e.FTextMode, 0);
    EXPECT_EQ(e.FTextScaling, 100.0);
    EXPECT_EQ(e.FTextSize, 0.1);
    EXPECT_EQ(e.FTextRotation, 0);
    EXPECT_EQ(e.FFillMode, 0);
    EXPECT_EQ(e.FFillColor, 0);
    EXPECT_EQ(e.FStrokeColor, 0);
    EXPECT_TRUE(e.FFillColorSpace.isEmpty());
    EXPECT_TRUE(e.FStrokeColorSpace.isEmpty());

    // Each field checked below is first moved off its default, so that one Clear leaves alone
    // shows its old value.
    e.AddPoint(1, 2, ept_Move);
    e.FEntityNumber = 3;
    e.FLayer = 2;
    e.FText = "x";
    e.FTextFont = "Helvetica";
    e.FTextMode = 2;
    e.FTextScaling = 50;
    e.FTextSize = 12;
    e.FTextRotation = 90;
    e.FFillMode = 2;
    e.FFillColor = 5;
    e.FStrokeColor = 6;
    e.FFillColorSpace = "DeviceRGB";
    e.FStrokeColorSpace = "DeviceGray";
    e.Clear();
    EXPECT_TRUE(e.fPath.empty());
    EXPECT_EQ(e.FEntityNumber, -1);
    EXPECT_EQ(e.FLayer, -1);
    EXPECT_TRUE(e.FText.isEmpty());
    EXPECT_TRUE(e.FTextFont.isEmpty());
    EXPECT_EQ(e.FTextMode, 0);
    EXPECT_EQ(e.FTextScaling, 100.0);
    EXPECT_EQ(e.FTextSize, 0.1);
    EXPECT_EQ(e.FTextRotation, 0);
    EXPECT_EQ(e.FFillMode, 0);
    EXPECT_EQ(e.FFillColor, 0);
    // kept by Clear
    EXPECT_EQ(e.FStrokeColor, 6);
    // Clear puts the fill colour back to 0 but not the name of its space, so a reused entity
    // carries the old names until they are assigned again.
    EXPECT_EQ(e.FFillColorSpace, "DeviceRGB");
    EXPECT_EQ(e.FStrokeColorSpace, "DeviceGray");
}

TEST(PdfEntity, CopyEntityIsDeep)
{
    TQMRPDFEntity a;
    a.AddPoint(1, 1, ept_Move);
    a.FText = "t";
    TQMRPDFEntity b;
    b.CopyEntity(a);
    // Changing the source afterwards shows whether the points are shared: b must still read 1, not
    // 9.
    a.fPath[0].Point.X = 9;
    EXPECT_EQ(b.fPath[0].Point.X, 1);
    EXPECT_EQ(b.FText, "t");
}

// Two gaps decide the side: old end to new start, and new end to old start. A path from (11,0) to
// (14,0) has gaps of 1 and 14 and is appended; one from (-5,0) to (-1,0) has 15 and 1 and goes in
// front.
TEST(PdfEntity, AddPathJoinsAtTheNearerEnd)
{
    // The entity's path runs (0,0) -> (10,0).
    struct Case {
        const char* name;
        TQMRObjPointArray add;
        TQMRObjPointArray expected;
    };
    const Case cases[] = {
        {"new path starts at the old end: appended, its move becomes a line",
         Path({P(10, 0, ept_Move), P(20, 0, ept_Line)}),
         Path({P(0, 0, ept_Move), P(10, 0, ept_Line), P(10, 0, ept_Line), P(20, 0, ept_Line)})},
        {"new path ends at the old start: in front, the old move becomes a line",
         Path({P(-10, 0, ept_Move), P(0, 0, ept_Line)}),
         Path({P(-10, 0, ept_Move), P(0, 0, ept_Line), P(0, 0, ept_Line), P(10, 0, ept_Line)})},
        {"a tie puts it in front", Path({P(5, 5, ept_Move), P(5, 5, ept_Line)}),
         Path({P(5, 5, ept_Move), P(5, 5, ept_Line), P(0, 0, ept_Line), P(10, 0, ept_Line)})},
        {"appended curve keeps its control kinds", Path({P(11, 0, ept_Move), P(12, 1, ept_Curve2), P(13, 1, ept_Curve3), P(14, 0, ept_Curve4)}),
         Path({P(0, 0, ept_Move), P(10, 0, ept_Line), P(11, 0, ept_Line), P(12, 1, ept_Curve2), P(13, 1, ept_Curve3),
               P(14, 0, ept_Curve4)})},
        {"a moved-in-front path keeps its own moves", Path({P(-5, 0, ept_Move), P(-4, 0, ept_Move), P(-1, 0, ept_Line)}),
         Path({P(-5, 0, ept_Move), P(-4, 0, ept_Move), P(-1, 0, ept_Line), P(0, 0, ept_Line), P(10, 0, ept_Line)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRPDFEntity e;
        e.AddPoint(0, 0, ept_Move);
        e.AddPoint(10, 0, ept_Line);
        e.AddPath(c.add);
        EXPECT_EQ(e.fPath, c.expected);
    }
}

TEST(PdfEntity, GetAndNextEntityByNumber)
{
    TQMRPDFEntityArrayByLayer byLayer(3);
    for (int n : {4, 7, 9}) {
        TQMRPDFEntity e;
        e.FEntityNumber = n;
        e.FLayer = 2;
        byLayer[2].push_back(e);
    }
    TQMRPDFEntity out;
    EXPECT_TRUE(GetEntityOf(byLayer, 2, 7, out));
    EXPECT_EQ(out.FEntityNumber, 7);
    // The entity stored after the given one is the answer, so 7 leads to 9. An absent number such
    // as 5 fails instead of moving on to the next higher one.
    EXPECT_TRUE(NextEntityOf(byLayer, 2, 7, out));
    EXPECT_EQ(out.FEntityNumber, 9);
    EXPECT_FALSE(NextEntityOf(byLayer, 2, 9, out)); // the last
    EXPECT_FALSE(NextEntityOf(byLayer, 2, 5, out)); // absent
    EXPECT_FALSE(GetEntityOf(byLayer, 2, 5, out));
    EXPECT_FALSE(GetEntityOf(byLayer, 1, 7, out));
    EXPECT_FALSE(GetEntityOf(byLayer, 3, 7, out));
    EXPECT_FALSE(GetEntityOf(byLayer, -1, 7, out));
}
