// The edited object repainted in part: after each change of the working
// copy (points moved, inserted, deleted, the first and last lines included,
// changes taken back), the canvas repainted where the figure changed equals,
// pixel for pixel, the drawing under it with the whole outline painted anew;
// over pen widths, zooms, open and closed figures. What it cannot repaint in
// part it refuses, painting nothing.
#include "common/kernel_state_guard.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "tests/takeoff_model/stub_draw_list.h"

#include "platform/ui/screen.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>

namespace {

constexpr TColor kBlue = 0xFF0000; // BGR
constexpr TColor kSelection = 0x00FF00;
constexpr int kW = 400;
constexpr int kH = 300;

class LayerDrawList : public StubDrawList {
public:
    LayerDrawList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }
    bool RoundUp() const override { return DrawingList()->RoundUp(); }
    void setRoundUp(bool v) override { DrawingList()->setRoundUp(v); }
    // Drawing coordinates shifted by (dx, dy) onto the canvas.
    void view(QPaintDevice& control, double dx = 0, double dy = 0)
    {
        setLinkedControl(&control);
        storeOrgX(dx);
        storeOrgY(control.height() - dy);
        storeDrawScale(1);
    }
    void setZoom(double z) { storeZoom(z); }
    void setHitRadius(double r) { storeSelectRad(r); }

    void setUp(TTabletAction kind, int width, TPenStyle style = platform::psSolid)
    {
        os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        setSRC(QStringLiteral("Sheet1!$B$2"));
        setXRes(100);
        setYRes(100);
        auto& cells = *os().CellListOS();
        cells.setMinX(0);
        cells.setMinY(0);
        cells.setMaxX(1000);
        cells.setMaxY(1000);
        setTabletAction(kind);
        cells.setStyleInfo(0, kBlue, style, width, kxpsBox);
        setSelectionColor(kSelection);
    }
};

// A drawing under the outline: noise, so a pixel restored from the wrong
// place shows.
QImage drawingPage()
{
    QImage page(kW, kH, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            page.setPixel(x, y, qRgb(int(random() % 256), int(random() % 256), int(random() % 256)));
    return page;
}

// A wavy outline of n points about (200, 150); daMove first, daLine after.
QString wavy(int n, double radius = 110)
{
    QString text;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        const double r = radius + 12 * std::sin(7 * a);
        text += QStringLiteral("%1,%2,%3\r\n")
                    .arg(k == 0 ? 1 : 3)
                    .arg(std::round(200 + r * std::cos(a)))
                    .arg(std::round(150 + r * std::sin(a)));
    }
    return text;
}

// A canvas with the drawing and a working copy, painted by one draw list in
// part and by another in full.
struct Scene {
    QImage page = drawingPage();
    QImage canvas = page.copy();
    std::unique_ptr<QPainter> painter = std::make_unique<QPainter>(&canvas);
    TQMREditPointList edit;
    LayerDrawList dl;  // paints the canvas under test, in part
    LayerDrawList ref; // paints the reference in full

    ~Scene()
    {
        dl.setEditPointList(nullptr);
        ref.setEditPointList(nullptr);
        painter->end();
    }
    void start(TTabletAction kind, int width, const QString& text, double zoom = 100,
               TPenStyle style = platform::psSolid)
    {
        for (LayerDrawList* d : {&dl, &ref}) {
            d->setUp(kind, width, style);
            d->view(canvas);
            d->setZoom(zoom);
            d->setEditPointList(&edit);
        }
        edit.setText(text);
        dl.SetDrawCanvas(painter.get());
        dl.setEditLayer(true);
        dl.DrawEditObject();
    }
    // The page with the whole outline painted on it.
    QImage full()
    {
        QImage out = page.copy();
        QPainter p(&out);
        ref.SetDrawCanvas(&p);
        ref.DrawEditObject();
        p.end();
        ref.SetDrawCanvas(nullptr);
        return out;
    }
    // Repaints in part; the rectangle painted.
    QRect repaint()
    {
        QRect changed(1, 2, 3, 4);
        EXPECT_TRUE(dl.RepaintEditObject(changed));
        return changed;
    }
    QString line(int action, double x, double y) { return edit.MakePointLine(TDrawAction(action), {x, y}); }
    // The first pixel where the canvas and the full painting differ.
    ::testing::AssertionResult matchesFull()
    {
        const QImage want = full();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (canvas.pixel(x, y) != want.pixel(x, y))
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << std::hex << canvas.pixel(x, y) << ", "
                           << want.pixel(x, y) << " painted in full";
        return ::testing::AssertionSuccess();
    }
};

struct EditLayer : ::testing::Test, Scene {
    testsupport::KernelStateGuard kernel{1e-5};
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1024, 768, 1.0}};
};

struct Step {
    const char* name;
    std::function<void(Scene&)> change;
};

// Changes of a working copy of 40 points, in turn, each repainted in part.
const std::vector<Step>& steps()
{
    static const std::vector<Step> list = {
        {"an inner point dragged", [](Scene& f) { f.edit.setPoint(17, {250, 40}); }},
        {"dragged again a little", [](Scene& f) { f.edit.setPoint(17, {253, 42}); }},
        {"and again", [](Scene& f) { f.edit.setPoint(17, {240, 60}); }},
        {"and back", [](Scene& f) { f.edit.setPoint(17, {250, 40}); }},
        {"the first point dragged", [](Scene& f) { f.edit.setPoint(0, {330, 170}); }},
        {"the first point dragged again", [](Scene& f) { f.edit.setPoint(0, {320, 160}); }},
        {"and again", [](Scene& f) { f.edit.setPoint(0, {340, 150}); }},
        {"the last point dragged", [](Scene& f) { f.edit.setPoint(f.edit.Count() - 1, {305, 100}); }},
        {"the last point dragged again", [](Scene& f) { f.edit.setPoint(f.edit.Count() - 1, {300, 90}); }},
        {"and again", [](Scene& f) { f.edit.setPoint(f.edit.Count() - 1, {290, 95}); }},
        {"a point inserted", [](Scene& f) { f.edit.InsertPoint(daLine, {150, 20}, 9); }},
        {"a point inserted first",
         [](Scene& f) {
             f.edit.setPointAction(0, daLine);
             f.edit.InsertPoint(daMove, {360, 200}, 0);
         }},
        {"a point appended", [](Scene& f) { f.edit.AddPoint(daLine, {380, 120}); }},
        {"the last point deleted", [](Scene& f) { f.edit.Delete(f.edit.Count() - 1); }},
        {"the first point deleted",
         [](Scene& f) {
             f.edit.Delete(0);
             f.edit.setPointAction(0, daMove);
         }},
        {"an inner point deleted", [](Scene& f) { f.edit.Delete(20); }},
        {"two points apart changed",
         [](Scene& f) {
             f.edit.setPoint(3, {60, 60});
             f.edit.setPoint(30, {90, 250});
         }},
        {"both again",
         [](Scene& f) {
             f.edit.setPoint(3, {70, 50});
             f.edit.setPoint(30, {95, 240});
         }},
        {"one of them again", [](Scene& f) { f.edit.setPoint(30, {80, 245}); }},
        {"a neighbour of it", [](Scene& f) { f.edit.setPoint(31, {85, 255}); }},
        {"a point dragged off the canvas", [](Scene& f) { f.edit.setPoint(12, {-500, 900}); }},
        {"and back", [](Scene& f) { f.edit.setPoint(12, {120, 130}); }},
        {"and on", [](Scene& f) { f.edit.setPoint(12, {125, 135}); }},
        {"a line written again unchanged",
         [](Scene& f) {
             const QString& s = f.edit.Strings(5);
             f.edit.setStrings(5, QString(s.constData(), s.size()));
         }},
        {"a point dragged onto its neighbour", [](Scene& f) { f.edit.setPoint(25, f.edit.getPoint(26)); }},
        {"nothing changed", [](Scene&) {}},
        {"every line read anew", [](Scene& f) { f.edit.setText(wavy(40, 90)); }},
    };
    return list;
}

struct Look {
    TTabletAction kind;
    int width;
    double zoom;
    int points = 40; // 600: markers and edges overlap all along
};

void PrintTo(const Look& l, std::ostream* os)
{
    *os << "kind " << int(l.kind) << ", width " << l.width << ", zoom " << l.zoom << ", " << l.points << " points";
}

class EditLayerLooks : public EditLayer, public ::testing::WithParamInterface<Look> {};

TEST_P(EditLayerLooks, EveryChangeRepaintedInPartMatchesTheFullPainting)
{
    const Look look = GetParam();
    start(look.kind, look.width, wavy(look.points), look.zoom);
    ASSERT_TRUE(matchesFull());
    for (const Step& s : steps()) {
        s.change(*this);
        repaint();
        ASSERT_TRUE(matchesFull()) << "after " << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(PensAndFigures, EditLayerLooks,
                         ::testing::Values(Look{taArea, 1, 100}, Look{taArea, 0, 100}, Look{taArea, 2, 100},
                                           Look{taArea, 5, 100}, Look{taArea, 3, 800}, Look{taContLine, 1, 100},
                                           Look{taContLine, 4, 300}, Look{taHighlight, 2, 100},
                                           Look{taArea, 0, 100, 600}, Look{taArea, 1, 100, 600},
                                           Look{taArea, 3, 250, 600}, Look{taContLine, 1, 100, 600}));

TEST_F(EditLayer, ADragRepaintsOnlyAroundTheMovedPointsEdges)
{
    start(taArea, 2, wavy(2000));
    const TQMRRealPoint p = edit.getPoint(700);
    edit.setPoint(700, {p.X + 3, p.Y - 2});
    const QRect changed = repaint();
    EXPECT_TRUE(matchesFull());
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_LT(changed.width(), 40);
    EXPECT_LT(changed.height(), 40);
    QRect none(1, 1, 1, 1);
    EXPECT_TRUE(dl.RepaintEditObject(none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(EditLayer, AHighlightedMarkerIsPaintedOver)
{
    start(taArea, 1, wavy(40));
    dl.setHitRadius(3);
    const TQMRRealPoint p = edit.getPoint(8);
    dl.TestEditPoint(p.X, p.Y);
    ASSERT_EQ(dl.SelectedPoint(), 8);
    ASSERT_FALSE(matchesFull()); // the red marker
    edit.setPoint(8, {p.X + 20, p.Y + 5});
    repaint();
    EXPECT_TRUE(matchesFull());
    // Highlighted again, then left: the normal marker covers it, and a
    // repaint with nothing changed paints nothing.
    dl.TestEditPoint(p.X + 20, p.Y + 5);
    dl.TestEditPoint(0, 0);
    EXPECT_TRUE(matchesFull());
    const QRect changed = repaint();
    EXPECT_TRUE(changed.isEmpty());
    // Highlighted and left unpainted: the next repaint covers it.
    dl.TestEditPoint(p.X + 20, p.Y + 5);
    EXPECT_FALSE(repaint().isEmpty());
    EXPECT_TRUE(matchesFull());
}

TEST_F(EditLayer, WhatCannotBeRepaintedInPartIsRefused)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases = {
        {"the view scrolled", [](Scene& f) { f.dl.view(f.canvas, 5, 0); }},
        {"the view zoomed", [](Scene& f) { f.dl.setZoom(200); }},
        {"another canvas",
         [](Scene& f) {
             f.painter->end();
             f.canvas = QImage(kW + 1, kH, QImage::Format_RGB32);
             f.painter->begin(&f.canvas);
         }},
        {"an arc made", [](Scene& f) {
             f.edit.setPointAction(10, daArc2);
             f.edit.setPointAction(11, daArc3);
         }},
        {"the layer turned off and on",
         [](Scene& f) {
             f.dl.setEditLayer(false);
             f.dl.setEditLayer(true);
         }},
        {"another working copy", [](Scene& f) { f.dl.setEditPointList(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.start(taArea, 1, wavy(40));
        c.change(scene);
        const QImage before = scene.canvas.copy();
        QRect changed;
        EXPECT_FALSE(scene.dl.RepaintEditObject(changed));
        EXPECT_EQ(scene.canvas, before);
    }
    // Figures painted another way are never kept.
    for (const QString& text : {QStringLiteral("1,10,10\r\n6,50,10\r\n7,50,50\r\n"),
                                QStringLiteral("8,10,10\r\n9,50,10\r\n10,50,50\r\n")}) {
        Scene scene;
        scene.start(taArea, 1, text);
        QRect changed;
        EXPECT_FALSE(scene.dl.RepaintEditObject(changed)) << text.toStdString();
    }
    // A dashed line: its dashes run on along the whole outline. An
    // antialiased one: edges blend where they overlap.
    Scene dashed;
    dashed.start(taArea, 1, wavy(40), 100, platform::psDash);
    dashed.edit.setPoint(3, {20, 20});
    QRect changed;
    EXPECT_FALSE(dashed.dl.RepaintEditObject(changed));
    Scene smooth;
    smooth.painter->setRenderHint(QPainter::Antialiasing);
    smooth.start(taArea, 1, wavy(40));
    smooth.edit.setPoint(3, {20, 20});
    EXPECT_FALSE(smooth.dl.RepaintEditObject(changed));
}

} // namespace
