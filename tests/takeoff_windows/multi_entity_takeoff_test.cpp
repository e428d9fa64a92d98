// Entity takeoff in the multi-drawing window: with entity selection on, one
// click on a DXF polyline, arc, line or point takes the whole entity as the
// takeoff of the running function, and entities that do not fit the
// function are refused with their message and nothing added.
#include "multi_support.h"

#include "platform_cad/dxf_fixture.h"

#include <QFile>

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
    d.pair(0, "LWPOLYLINE").pair(8, "0").pair(90, 3).pair(70, 0)
        .pair(10, 0.0).pair(20, 0.0).pair(10, 100.0).pair(20, 0.0).pair(10, 100.0).pair(20, 50.0);
    d.pair(0, "LWPOLYLINE").pair(8, "0").pair(90, 3).pair(70, 1)
        .pair(10, 200.0).pair(20, 0.0).pair(10, 300.0).pair(20, 0.0).pair(10, 300.0).pair(20, 100.0);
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
