/*
 * Lets tests run the base window's takeoff logic with no real drawing behind it. The window makes
 * its own viewer the selected one as it is built, so cursor changes and repaint requests end in
 * public fields. A test sets fields such as loadResult or needsResize before it acts and reads the
 * counters, the log and the recorded rectangles afterwards. The draw list comes from the caller
 * and is only pointed to here, so it has to outlive the window.
 */
#pragma once
// Fakes of the on-screen takeoff window for the tests and the benchmark: a
// viewer with an exact mapping (a drawing point is twice the screen point)
// and a back image the rubber band draws on, and a window whose drawing
// operations are answered by fields.
#include "takeoff_windows/os_takeoff_base.h"

#include "drawings/ui/custom_viewer.h"
#include "takeoff_model/draw_list_n.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

class FakeViewer : public TQMRCustomViewer {
public:
    FakeViewer() : image(400, 400, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
    }
    // Painting ends while the image still exists, as Qt needs the paint device to outlive an
    // active painter.
    ~FakeViewer() override { painter->end(); }

    TPoint PointDrawingToScreen(const TQMRRealPoint& p) override
    {
        // Odd drawing coordinates round half away from zero: 5 / 2 = 2.5 gives 3, which maps back
        // to 6. Only whole even coordinates survive the trip to the screen and back.
        return TPoint{static_cast<int>(std::lround(p.X / 2)), static_cast<int>(std::lround(p.Y / 2))};
    }
    TQMRRealPoint PointScreenToDrawing(const TPoint& p) override { return MakeRealPoint(p.x() * 2.0, p.y() * 2.0); }
    // The same painter each time, so a pen or mode left set by one caller is still set for the
    // next.
    QPainter* DrawCanvas() override { return painter.get(); }
    void CanvasChanged(const QRect& r) override { changed.push_back(r); }
    TCursor TakeoffCursor() override { return cursor; }
    void setTakeoffCursor(TCursor v) override { cursor = v; }
    QMenu* ViewPopupMenu() override { return popup; }
    void setViewPopupMenu(QMenu* v) override { popup = v; }
    bool ViewScrollBars() override { return scrollBars; }
    void setViewScrollBars(bool v) override { scrollBars = v; }
    bool SupportsZoomRectangle() override { return true; }
    bool ZoomRectangle() override { return zoomRect; }
    void setZoomRectangle(bool v) override { zoomRect = v; }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::vector<QRect> changed;
    TCursor cursor = 0;
    QMenu* popup = nullptr;
    bool scrollBars = false;
    bool zoomRect = false;
};

// The on-screen window with every drawing operation answered by fields:
// a loaded drawing, loading that succeeds, nothing to save.
class FakeOSWindow : public TfrmAdvOSTakeoff_Base {
public:
    explicit FakeOSWindow(TQMRAdvDrawListN* dl) : TfrmAdvOSTakeoff_Base(dl), fDL(dl)
    {
        // Runs in the constructor body, when viewer is already built. Virtual calls made from here
        // reach this class's answers, not the overrides of a class derived from it.
        CreateWindow();
        setSelectedViewer(&viewer);
    }

    // Control window slots.
    bool GetUseStyles() override { return false; }
    int GetStyle() override { return 0; }
    QString GetDrawingData() override { return {}; }
    QString GetDrawingName() override { return {}; }
    TQMRCustomDrawingList* GetDrawingList() override { return fDrawList->DrawingList(); }
    void SetStyle(int) override {}
    void ApplyCurrentStyle() override {}
    void RefreshDrawing() override { ++refreshes; }
    void SnapPoint() override {}

    // On-screen slots.
    QString GetFileName() override { return QStringLiteral("/plans/a.tif"); }
    // With the file name above this is the drawing OSFixture enters in its draw list, so window
    // and list agree on what is shown.
    int GetPageNo() override { return 1; }
    bool GetDrawingLoaded() override { return drawingLoaded; }
    int GetDPI() override { return 100; }
    int GetDrawingIndex() override { return 0; }
    void SetDrawingIndex(int) override {}
    void ShowDrawingInfo() override {}
    void RestoreZoom() override { log << QStringLiteral("RestoreZoom"); }
    void WaitForDrawing() override {}
    void PrepareViewerType() override {}
    void RestoreTakeoffCursor() override { ++cursorRestores; }
    QString GetDrawingScale() override { return {}; }
    bool GetEnableAcrobat() override { return false; }
    TQMRRealPoint ScreenToDrawing(const TPoint& p) override { return viewer.PointScreenToDrawing(p); }
    void DeskewFromPoints(const RXYCoord& P1, const RXYCoord& P2) override { deskews.push_back({P1, P2}); }
    bool SaveDrawingChanges() override
    {
        ++saves;
        return saveResult;
    }
    void UpdateViewActions() override {}
    bool CanSaveDrawing() override { return true; }
    bool DrawingNeedsResize() override { return needsResize; }
    bool GetSnapEntityPoint() override { return false; }
    void SetSnapEntityPoint(bool) override {}
    void RestoreEntitySelection() override {}
    int BrowseDrawingFile(QString&, int&, bool, bool) override { return 0; }
    bool DoReplaceDrawing() override { return false; }
    void doRestoretoFullSize() override {}
    bool LoadBlank(const QString&, const QString&, int) override { return false; }
    bool LoadDrawingFile(const QString& f, int page, bool) override
    {
        log << QStringLiteral("Load %1 %2").arg(f).arg(page);
        // The outcome also becomes the loaded state: with loadResult false, GetDrawingLoaded
        // answers false from then on, even if a drawing was loaded before.
        drawingLoaded = loadResult;
        return loadResult;
    }
    bool LoadDrawing(const QString&, int) override { return false; }

    TQMRAdvDrawListN* fDL;
    FakeViewer viewer;
    bool drawingLoaded = true;
    bool loadResult = true;
    bool needsResize = false;
    bool saveResult = true;
    int saves = 0;
    int refreshes = 0;
    int cursorRestores = 0;
    // TestOSWindow appends to this list too, so it shows loads, zoom restores and captured points
    // in the order they happened.
    QStringList log;
    std::vector<std::pair<RXYCoord, RXYCoord>> deskews;
};
