// The measuring grid of the multi-drawing window: the three steps built from
// the drawing's units and scale, the step chosen stored as GridSize, "None",
// and the checked item.
#include "multi_support.h"

#include <QMenu>

TEST(GridSteps, StepsFollowUnitsAndScale)
{
    struct Case {
        int units;
        double factor;
        QStringList captions;
        std::array<long long, 3> tags;
    };
    const Case cases[] = {
        // A quarter inch to the foot: a quarter inch is one foot.
        {1, 48, {"1'", "2'", "4'"}, {100, 200, 400}},
        {3, 96, {"2'", "4'", "8'"}, {200, 400, 800}},
        {1, 240, {"5'", "10'", "20'"}, {500, 1000, 2000}},
        {1, 384, {"8'", "16'", "32'"}, {800, 1600, 3200}},
        {1, 480, {"10'", "20'", "40'"}, {1000, 2000, 4000}},
        // 25 feet: normalised to 2.5, which rounds to 2.
        {1, 1200, {"20'", "40'", "80'"}, {2000, 4000, 8000}},
        {1, 12, {"1'", "2'", "4'"}, {100, 200, 400}},
        // Metric: 5 mm on paper.
        {2, 1, {"5mm", "10mm", "20mm"}, {5, 10, 20}},
        {2, 100, {"50cm", "100cm", "200cm"}, {500, 1000, 2000}},
        // 100 mm is not above 100: millimetres, normalised to 10.
        {2, 20, {"100mm", "200mm", "400mm"}, {100, 200, 400}},
        {2, 1000, {"5m", "10m", "20m"}, {5000, 10000, 20000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " factor " << c.factor);
        const auto steps = GridSteps(c.units, c.factor);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(steps[i].Caption, c.captions[i]);
            EXPECT_EQ(steps[i].Tag, c.tags[i]);
        }
    }
}

TEST_F(MultiFixture, GridMenuStoresTheStepAndChecksIt)
{
    TfrmAdvOSTakeoffMulti& w = window();
    TQMRAdvDrawListN& list = *w.QMRDrawListOS1;
    struct Case {
        int units;
        double factor;
        int item;
        double gridSize;
    };
    const Case cases[] = {{1, 48, 1, 2.0}, {2, 100, 0, 0.5}, {2, 1, 0, 0.005}, {3, 96, 2, 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " factor " << c.factor);
        list.setUnits(c.units);
        list.setFactor(c.factor);
        list.setDrawGrid(false);
        w.mnuViewGridPopup();
        EXPECT_TRUE(w.mnuViewGridNone->isChecked());
        for (QAction* a : w.mnuViewGridSteps)
            EXPECT_FALSE(a->isChecked());

        w.mnuViewGridSteps[c.item]->trigger();
        EXPECT_TRUE(list.DrawGrid());
        EXPECT_DOUBLE_EQ(list.GridSize(), c.gridSize);
        w.mnuViewGridPopup();
        EXPECT_FALSE(w.mnuViewGridNone->isChecked());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.mnuViewGridSteps[i]->isChecked(), i == c.item);

        w.mnuViewGridNone->trigger();
        EXPECT_FALSE(list.DrawGrid());
        EXPECT_DOUBLE_EQ(list.GridSize(), c.gridSize) << "None keeps the step";
    }
    EXPECT_EQ(w.mnuViewGridColor->text(), QStringLiteral("Color"));
    EXPECT_TRUE(w.mnuView->actions().contains(w.mnuViewGrid->menuAction()));
}
