// A draw list bound to a raster viewer paints the takeoff where the viewer
// maps the drawing, on the viewer's canvas, from the viewer's OnDraw.
#include "viewer_test_support.h"

#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/viewer_link.h"

#include <gtest/gtest.h>

// Checks the whole path from the stored takeoff to pixels: the link supplies the mapping, OnDraw
// the moment and the canvas.
TEST(ViewerLinkTest, ABoundDrawListPaintsWhereTheViewerMaps)
{
    TQMRLEADImage image;
    QImage page(400, 200, QImage::Format_Grayscale8);
    page.fill(255);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    image.UpdateDrawingBitmap();
    TestLEADViewer viewer;
    viewer.resize(300, 300);
    viewer.show();
    viewer.setLEADImage(&image);
    viewer.RestoreToFullSize();

    TQMRAdvDrawListOS dl;
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 200, 200, 400, 200);
    dl.setSRC(QStringLiteral("B2"));
    TQMRCellListOS& cells = *dl.DrawingListOS()->CellListOS();
    // Action, drawing and line style are set before the points are added.
    cells.setTabletAction(taContLine);
    cells.setDrawingIndex(dl.DrawingListOS()->DrawingNo());
    cells.setLineColor(platform::MakeColor(255, 0, 0));
    cells.setLineWidth(1);
    // The coordinates run from 40,100 to 360,100, a level line whose middle is 200,100. The second
    // probe at 200,150 lies 50 drawing pixels below it and must stay white.
    dl.CurrentList()->Add(QStringLiteral("1,40,100"));
    dl.CurrentList()->Add(QStringLiteral("3,360,100"));

    LinkDrawListToViewer(dl, &viewer);
    viewer.OnDraw = [&](TObject*) {
        // The canvas is lent for the length of this call and taken back, so the list never keeps a
        // painter beyond the paint.
        dl.SetDrawCanvas(viewer.DrawCanvas());
        dl.DrawCell();
        dl.SetDrawCanvas(nullptr);
    };
    viewer.InvalidateControl(); // renders at once

    const QImage& shown = viewer.PaintBox()->BackImage();
    const TPoint mid = viewer.PointDrawingToScreen(MakeRealPoint(200, 100));
    EXPECT_EQ(shown.pixel(mid), qRgb(255, 0, 0));
    const TPoint off = viewer.PointDrawingToScreen(MakeRealPoint(200, 150));
    EXPECT_EQ(shown.pixel(off), qRgb(255, 255, 255));
    // Unbinds the list so that it no longer refers to the viewer when both are destroyed.
    LinkDrawListToViewer(dl, nullptr);
}
