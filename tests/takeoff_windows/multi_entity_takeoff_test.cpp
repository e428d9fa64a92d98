// Entity takeoff in the multi-drawing window: with entity selection on, one
// click on a DXF polyline, arc, line or point takes the whole entity as the
// takeoff of the running function, and entities that do not fit the
// function are refused with their message and nothing added.
#include "multi_support.h"

#include "common/pdf_builder.h"
#include "platform_cad/dxf_fixture.h"

#include <QFile>

#include <cmath>

namespace {

// Model space: an open polyline (0,0) (100,0) (100,50); a closed polyline
// (200,0) (300,0) (300,100); an arc about (0,200), radius 50, from 0 to 90
// degrees; a line (0,300)-(80,300); a point at (400,400).
QByteArray entityDxf()
{
    cadtest::Dxf d;
    d.header("AC1015", 1);
    d.layerTable().layer("0", 7).endLayerTable();
    d.section("ENTITIES");
    d.pair(0, "LWPOLYLINE")
        .pair(8, "0")
        .pair(90, 3)
        .pair(70, 0)
        .pair(10, 0.0)
        .pair(20, 0.0)
        .pair(10, 100.0)
        .pair(20, 0.0)
        .pair(10, 100.0)
        .pair(20, 50.0);
    d.pair(0, "LWPOLYLINE")
        .pair(8, "0")
        .pair(90, 3)
        .pair(70, 1)
        .pair(10, 200.0)
        .pair(20, 0.0)
        .pair(10, 300.0)
        .pair(20, 0.0)
        .pair(10, 300.0)
        .pair(20, 100.0);
    d.pair(0, "ARC").pair(8, "0").pair(10, 0.0).pair(20, 200.0).pair(40, 50.0).pair(50, 0.0).pair(51, 90.0);
    d.line(0, 300, 80, 300, "0");
    d.pair(0, "POINT").pair(8, "0").pair(10, 400.0).pair(20, 400.0);
    d.endsec().eof();
    return d.bytes();
}

struct EntityTakeoffFixture : MultiFixture {
    TQMRAdvDXFViewer& cad() { return *window().DXFViewer; }

    bool openDxf()
    {
        const QString path = dir.filePath(QStringLiteral("entities.dxf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(entityDxf());
        f.close();
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        const bool ok = iface->Digitize_OpenDrawingFile(path, 1, false);
        iface->setSRC(QStringLiteral("B2"));
        iface->setUnits(1);
        iface->setFactor(48);
        return ok;
    }
    // Selects the entity through (X, Y) (drawing coordinates) as the mouse
    // over it does, then clicks there.
    void clickEntity(double X, double Y)
    {
        TQMRAdvDXFViewer& v = cad();
        if (!v.SelectEntityEnable())
            window().actSelectEntityExecute();
        const TPoint s = v.GetPoint(TFPoint{X, Y, 0});
        QString units;
        v.GetDrawingCoords(s.x(), s.y(), units);
        QWidget* surface = v.DrawingSurface();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const bool press = type == QEvent::MouseButtonPress;
            QMouseEvent e(type, QPointF(s.x(), s.y()), surface->mapToGlobal(QPointF(s.x(), s.y())), Qt::LeftButton,
                          press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &e);
        }
    }
    struct Line {
        TDrawAction action;
        double x, y;
    };
    std::vector<Line> lines()
    {
        std::vector<Line> out;
        if (const TQMRPointList* list = window().QMRDrawListOS1->CurrentList())
            for (int i = 0; i < list->Count(); ++i) {
                const TQMRRealPoint p = list->getPoint(i);
                out.push_back({list->getPointAction(i), p.X, p.Y});
            }
        return out;
    }
    std::vector<TDrawAction> actions()
    {
        std::vector<TDrawAction> out;
        for (const Line& l : lines())
            out.push_back(l.action);
        return out;
    }
};

} // namespace

TEST_F(EntityTakeoffFixture, ContinuousLineFromAPolyline)
{
    ASSERT_TRUE(openDxf());
    double length = -1;
    std::vector<Line> taken;
    duringModal([&] {
        clickEntity(50, 0);
        taken = lines();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_ContLength(length), 1);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].action, daMove);
    EXPECT_EQ(taken[1].action, daLine);
    EXPECT_EQ(taken[2].action, daClose);
    const double ex[] = {0, 100, 100}, ey[] = {0, 0, 50};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(taken[i].x, ex[i], 0.5) << i;
        EXPECT_NEAR(taken[i].y, ey[i], 0.5) << i;
    }
    EXPECT_GT(length, 0);
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(EntityTakeoffFixture, SectionLineFromAPolylineStartsASegmentAtEveryInnerPoint)
{
    ASSERT_TRUE(openDxf());
    double length = -1;
    std::vector<Line> taken;
    bool endEnabled = false;
    duringModal([&] {
        clickEntity(100, 25);
        taken = lines();
        endEnabled = window().actCloseArea_EndLine->isEnabled();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_SecLength(length), 1);
    ASSERT_EQ(taken.size(), 4u);
    const TDrawAction ea[] = {daMove, daLine, daMove, daLine};
    const double ex[] = {0, 100, 100, 100}, ey[] = {0, 0, 0, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(taken[i].action, ea[i]) << i;
        EXPECT_NEAR(taken[i].x, ex[i], 0.5) << i;
        EXPECT_NEAR(taken[i].y, ey[i], 0.5) << i;
    }
    EXPECT_TRUE(endEnabled) << "the last segment is complete: a new one may start";
    EXPECT_GT(length, 0);
}

TEST_F(EntityTakeoffFixture, AreaFromAClosedPolylineIsComputedAfterTheLastPoint)
{
    ASSERT_TRUE(openDxf());
    double area = -1;
    std::vector<Line> taken;
    QString shown;
    duringModal([&] {
        clickEntity(250, 0);
        taken = lines();
        shown = window().edtArea->text();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_Area(area), 1);
    ASSERT_EQ(taken.size(), 4u);
    const TDrawAction ea[] = {daMove, daLine, daLine, daClose};
    const double ex[] = {200, 300, 300, 200}, ey[] = {0, 0, 100, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(taken[i].action, ea[i]) << i;
        EXPECT_NEAR(taken[i].x, ex[i], 0.5) << i;
        EXPECT_NEAR(taken[i].y, ey[i], 0.5) << i;
    }
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_GT(area, 0);
}

TEST_F(EntityTakeoffFixture, ContinuousLineFromAnArcRunsFromItsStartToItsEnd)
{
    ASSERT_TRUE(openDxf());
    double length = -1;
    std::vector<Line> taken;
    duringModal([&] {
        clickEntity(50 * std::cos(M_PI / 4), 200 + 50 * std::sin(M_PI / 4));
        taken = lines();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_ContLength(length), 1);
    ASSERT_GE(taken.size(), 3u);
    EXPECT_EQ(taken.front().action, daMove);
    EXPECT_EQ(taken.back().action, daClose);
    for (size_t i = 1; i + 1 < taken.size(); ++i)
        EXPECT_EQ(taken[i].action, daLine) << i;
    EXPECT_NEAR(taken.front().x, 50, 0.5);
    EXPECT_NEAR(taken.front().y, 200, 0.5);
    EXPECT_NEAR(taken.back().x, 0, 0.5);
    EXPECT_NEAR(taken.back().y, 250, 0.5);
    for (const Line& l : taken)
        EXPECT_NEAR(std::hypot(l.x, l.y - 200), 50, 0.5) << "on the arc";
}

TEST_F(EntityTakeoffFixture, CountFromAPoint)
{
    ASSERT_TRUE(openDxf());
    double count = -1;
    std::vector<Line> taken;
    duringModal([&] {
        clickEntity(400, 400);
        taken = lines();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_Count(count), 1);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].action, daPoint);
    EXPECT_NEAR(taken[0].x, 400, 0.5);
    EXPECT_NEAR(taken[0].y, 400, 0.5);
    EXPECT_EQ(count, 1);
}

TEST_F(EntityTakeoffFixture, EntitiesThatDoNotFitAreRefusedAndNothingIsAdded)
{
    struct Case {
        const char* function;
        double x, y;
        const char* ending;
    };
    const Case cases[] = {
        {"count", 40, 300, ") is invalid for a count."},
        {"continuous line", 400, 400, ") is invalid for an continuous line."},
        {"section line", 400, 400, ") is invalid for a section line."},
        {"area", 40, 300, ") is invalid for an area."},
    };
    ASSERT_TRUE(openDxf());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const size_t before = messages.log().size();
        std::vector<Line> taken{{daBez4, -1, -1}};
        QString type;
        duringModal([&] {
            clickEntity(c.x, c.y);
            type = cad().EntityType();
            taken = lines();
            window().actClose->trigger();
        });
        double value = -1;
        const QString f = QString::fromLatin1(c.function);
        if (f == QStringLiteral("count"))
            iface->Digitize_Count(value);
        else if (f == QStringLiteral("continuous line"))
            iface->Digitize_ContLength(value);
        else if (f == QStringLiteral("section line"))
            iface->Digitize_SecLength(value);
        else
            iface->Digitize_Area(value);
        EXPECT_TRUE(taken.empty());
        // Ending a takeoff without points may add its own message.
        std::vector<TQMRMessageRequest> refused;
        for (size_t i = before; i < messages.log().size(); ++i)
            if (messages.log()[i].Caption == QStringLiteral("Select Entity"))
                refused.push_back(messages.log()[i]);
        ASSERT_EQ(refused.size(), 1u);
        const TQMRMessageRequest& m = refused.front();
        EXPECT_FALSE(type.isEmpty());
        EXPECT_EQ(m.Message, QStringLiteral("The selected entity (") + type + QString::fromLatin1(c.ending));
        EXPECT_EQ(m.DialogType, mtError);
    }
}

namespace {

// A page of 400 x 300 points with one closed path: a line and a Bezier curve.
struct PdfEntityFixture : EntityTakeoffFixture {
    QString pdf()
    {
        testsupport::PdfBuilder b;
        const int group = b.Add("<< /Type /OCG /Name (Plan) >>");
        const QByteArray ref = testsupport::PdfBuilder::Ref(group);
        const int content = b.AddStream("/OC /p BDC 0 0 0 RG 2 w 40 260 m 200 260 "
                                        "l 240 200 300 150 360 40 c h S EMC");
        const QByteArray page =
            "/Contents " + testsupport::PdfBuilder::Ref(content) + " /Resources << /Properties << /p " + ref + " >> >>";
        const QString path = dir.filePath(QStringLiteral("path.pdf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.Pages({page}, "/MediaBox [0 0 400 300]",
                        "/OCProperties << /OCGs [" + ref + "] /D << /Order [" + ref + "] >> >>"));
        return path;
    }
    // The drawing point of a page point.
    TQMRRealPoint drawingPoint(double x, double y)
    {
        const double k = window().QMRDrawListOS1->DpiX() / 72.0;
        return MakeRealPoint(x * k, (300 - y) * k);
    }
};

} // namespace

TEST_F(PdfEntityFixture, LineAndAreaFromAPathKeepTheCurve)
{
    const QString file = pdf();
    duringModal([this] {
        if (window().Running())
            window().actClose->trigger();
    });
    ASSERT_TRUE(iface->Digitize_OpenDrawingFile(file, 1, false));
    ASSERT_EQ(window().SelectedViewer(), &viewer());
    iface->setSRC(QStringLiteral("B2"));
    iface->setUnits(1);
    iface->setFactor(48);
    for (const bool area : {false, true}) {
        SCOPED_TRACE(area ? "area" : "continuous line");
        double value = -1;
        std::vector<Line> taken;
        QString shownArea;
        duringModal([&] {
            const TQMRRealPoint at = drawingPoint(200, 260);
            viewer().ZoomCenter(at.X, at.Y, 100);
            QApplication::processEvents();
            if (!viewer().SelectEntityEnable())
                window().actSelectEntityExecute();
            const TPoint s = viewer().PointDrawingToScreen(drawingPoint(200, 260));
            // The page's entities are found once the view has been painted.
            QString units;
            if (!viewer().SnapMatrixValid())
                viewer().BuildSnapMatrix();
            viewer().GetDrawingCoords(s.x(), s.y() + 1, units);
            moveTo(s.x(), s.y() + 1);
            click(s.x(), s.y() + 1);
            taken = lines();
            shownArea = window().edtArea->text();
            window().actClose->trigger();
        });
        ASSERT_EQ(area ? iface->Digitize_Area(value) : iface->Digitize_ContLength(value), 1);
        ASSERT_EQ(taken.size(), 6u);
        const TDrawAction ea[] = {daMove, daLine, daBez2, daBez3, daBez4, daClose};
        const double px[] = {40, 200, 240, 300, 360, 40}, py[] = {260, 260, 200, 150, 40, 260};
        for (int i = 0; i < 6; ++i) {
            const TQMRRealPoint d = drawingPoint(px[i], py[i]);
            EXPECT_EQ(taken[i].action, ea[i]) << i;
            EXPECT_NEAR(taken[i].x, d.X, 1.5) << i;
            EXPECT_NEAR(taken[i].y, d.Y, 1.5) << i;
        }
        EXPECT_GT(value, 0);
        if (area)
            EXPECT_FALSE(shownArea.isEmpty()) << "computed after the last point";
    }
}

