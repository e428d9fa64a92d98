// A takeoff on a raster drawing, end to end, as the host drives the
// component: open the drawing, set the scale from two clicks, measure an
// area, read the drawing data back, then reopen the cell in a fresh
// component and measure it again.
#include "multi_support.h"

#include <cmath>
#include <iostream>

TEST_F(MultiFixture, RasterTakeoffEndToEnd)
{
    const QString file = tiff(QStringLiteral("plan.tif"));

    // 1. Open: a new project, the drawing accepted in its accept run.
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    EXPECT_TRUE(iface->DrawingLoaded());
    EXPECT_EQ(window().SelectedViewer(), window().LEADViewer);
    EXPECT_TRUE(viewer().isVisibleTo(&window()));
    EXPECT_FALSE(window().DXFViewer->isVisibleTo(&window()));
    EXPECT_EQ(viewer().FullFileName(), file);
    EXPECT_EQ(viewer().SizeX(), 1000);
    EXPECT_EQ(viewer().SizeY(), 800);
    EXPECT_EQ(viewer().DpiX(), 100);
    EXPECT_EQ(window().QMRDrawListOS1->ViewerType(), tv_Raster);
    ASSERT_EQ(iface->DrawingList()->DrawingCount(), 1);
    EXPECT_EQ(iface->DrawingIndex(), 0);

    // 2. Scale: two clicks 200 screen pixels apart at 100 percent, 10 feet typed.
    int units = 1;
    QString scale = QStringLiteral("kept");
    double factor = 0, skew = 0;
    TQMRRealPoint s1{}, s2{};
    DistanceAnswerer answer(QStringLiteral("10"), mrOk);
    duringModal([&] {
        zoomOneToOne();
        s1 = viewer().PointScreenToDrawing(TPoint(100, 100));
        s2 = viewer().PointScreenToDrawing(TPoint(300, 100));
        click(100, 100);
        moveTo(200, 100);
        click(300, 100);
    });
    ASSERT_EQ(iface->Digitize_Scale_N(units, scale, factor, skew), 1);
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(units, 1);
    // At 100 percent a screen pixel is a drawing pixel (within the view's rounding).
    ASSERT_NEAR(s2.X - s1.X, 200, 1);
    const double inches = std::hypot(s2.X - s1.X, s2.Y - s1.Y) / 100;
    EXPECT_NEAR(factor, 10 / inches * 12, 1e-3); // the points are stored in whole drawing pixels
    EXPECT_EQ(scale, NearestStandardScaleName(1, factor));
    EXPECT_NEAR(skew, 0.0, 1e-12);
    EXPECT_EQ(window().actDeleteLast->shortcut(), QKeySequence(Qt::Key_Backspace));

    // The host writes the scale back into the component.
    iface->setUnits(units);
    iface->setScale(scale);
    iface->setFactor(factor);

    // 3. Digitize an area: a 100 x 200 screen-pixel rectangle.
    iface->setSRC(QStringLiteral("B2"));
    double area = -1;
    std::vector<TQMRRealPoint> corners;
    duringModal([&] {
        zoomOneToOne();
        for (const TPoint p : {TPoint(100, 100), TPoint(200, 100), TPoint(200, 300), TPoint(100, 300)}) {
            corners.push_back(viewer().PointScreenToDrawing(p));
            click(p.x(), p.y());
        }
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_Area(area), 1);
    ASSERT_EQ(corners.size(), 4u);
    double twice = 0; // the shoelace sum over the drawing pixels
    for (size_t i = 0; i < corners.size(); ++i) {
        const TQMRRealPoint& a = corners[i];
        const TQMRRealPoint& b = corners[(i + 1) % corners.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    const double squareInches = std::fabs(twice) / 2 / (100.0 * 100.0);
    const double expected = squareInches * (factor / 12) * (factor / 12); // square feet
    EXPECT_NEAR(area, expected, 1e-6);
    EXPECT_NEAR(area, 50.0, 1.0) << "1 x 2 inches at 5 feet an inch";

    // 4. Read back: the point lines of the clicks in drawing pixels.
    const QString cell = iface->compressDrawing();
    for (const TQMRRealPoint& p : corners) {
        const QString xy = QString::number(std::lround(p.X)) + QLatin1Char(',') + QString::number(std::lround(p.Y));
        EXPECT_TRUE(cell.contains(QStringLiteral("3,1,") + xy) || cell.contains(QStringLiteral("3,3,") + xy))
            << xy.toStdString() << "\n" << cell.toStdString();
    }
    const QString project = iface->getDrawingInfo(0);
    const QString paths = iface->PathData();

    // 5. A fresh component: project and cell loaded, the drawing reopened,
    // the area accepted at once gives the same quantity.
    iface.reset();
    iface = makeComponent();
    iface->InitDrawingData();
    iface->setPathData(paths);
    iface->LoadDrawingInfo(project, 3);
    iface->LoadW(cell);
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    iface->setSRC(QStringLiteral("B2"));
    iface->setUnits(1);
    iface->setFactor(factor);
    double again = -1;
    duringModal([this] { window().actClose->trigger(); });
    ASSERT_EQ(iface->Digitize_Area(again), 1);
    EXPECT_NEAR(again, area, 1e-6);

    // A new scale re-measures the same points: twice the factor, four times the area.
    iface->setFactor(factor * 2);
    EXPECT_NEAR(iface->Digitize_ChangeScale(), area * 4, 1e-6);
}
