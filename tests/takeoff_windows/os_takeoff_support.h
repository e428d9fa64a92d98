#pragma once
// A small on-screen takeoff window for the tests. Its viewer is a fake with
// an exact mapping (a drawing point is twice the screen point) and a back
// image the rubber band draws on; loading, saving, deskew and the two
// dialogs of the scale and close ends are scripted. The fixture holds it with
// a multi-drawing draw list on one raster drawing and cell B2, and runs
// takeoffs whose steps are queued before the modal call.
#include "takeoff_windows/os_takeoff_base.h"

#include "common/kernel_state_guard.h"
#include "drawings/ui/custom_viewer.h"
#include "foundation/adv_message.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"
#include "takeoff_windows/scale_dist_dialog.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FakeViewer : public TQMRCustomViewer {
public:
    FakeViewer() : image(400, 400, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
    }
    ~FakeViewer() override { painter->end(); }

    TPoint PointDrawingToScreen(const TQMRRealPoint& p) override
    {
        return TPoint{static_cast<int>(std::lround(p.X / 2)), static_cast<int>(std::lround(p.Y / 2))};
    }
    TQMRRealPoint PointScreenToDrawing(const TPoint& p) override { return MakeRealPoint(p.x() * 2.0, p.y() * 2.0); }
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

class TestOSWindow : public TfrmAdvOSTakeoff_Base {
public:
    explicit TestOSWindow(TQMRAdvDrawListN* dl) : TfrmAdvOSTakeoff_Base(dl), fDL(dl)
    {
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
        drawingLoaded = loadResult;
        return loadResult;
    }
    bool LoadDrawing(const QString&, int) override { return false; }

    // The multi-drawing window runs the scale modally itself.
    int StartScale() override
    {
        TfrmAdvOSTakeoff_Base::StartScale();
        return ShowTakeoff();
    }
    // The draw list's new last point becomes the band's origin.
    void CapturePoint(double X, double Y, bool Closing) override
    {
        TfrmAdvOSTakeoff_Base::CapturePoint(X, Y, Closing);
        log << QStringLiteral("point %1,%2").arg(X).arg(Y);
        SetRubberbandOrigin(fDL->LastPoint());
    }
    void FinishCapture() override
    {
        log << QStringLiteral("finish");
        TfrmAdvOSTakeoff_Base::FinishCapture();
    }

    // Scripted scale-distance answers: result and the distance typed.
    struct DistanceAnswer {
        int result;
        QString text;
        int unitsIndex = 0;
    };
    std::deque<DistanceAnswer> distanceAnswers;
    QStringList instructions;
    int ExecuteScaleDistance(TdlgAdvScaleDist& d) override
    {
        d.ApplyUnits();
        instructions << d.Instruction();
        if (distanceAnswers.empty())
            return mrCancel;
        const DistanceAnswer a = distanceAnswers.front();
        distanceAnswers.pop_front();
        d.numDistance->setText(a.text);
        d.rgUnits->setItemIndex(a.unitsIndex);
        return a.result;
    }
    // Scripted save prompt: the answer and what the user left in the boxes.
    struct SaveAnswer {
        int result;
        bool showAgain;
        bool alwaysSave;
    };
    std::deque<SaveAnswer> saveAnswers;
    int savePrompts = 0;
    int ExecuteSaveDrawingPrompt(bool& ShowAgain, bool& AlwaysSave) override
    {
        ++savePrompts;
        if (saveAnswers.empty())
            return mrCancel;
        const SaveAnswer a = saveAnswers.front();
        saveAnswers.pop_front();
        ShowAgain = a.showAgain;
        AlwaysSave = a.alwaysSave;
        return a.result;
    }

    // Mouse: press, move (with the button state) and release at screen points.
    void press(int x, int y)
    {
        setButton(ba_Point);
        CaptureMousePoint(ba_Point, TShiftState{}, x, y);
    }
    void move(int x, int y) { CaptureMousePoint(Button(), TShiftState{}, x, y); }
    void release(int x, int y)
    {
        setButton(ba_NoButton);
        CaptureMousePoint(ba_NoButton, TShiftState{}, x, y);
    }
    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
    }

    using TfrmAdvOSTakeoff_Base::fRunner;
    using TfrmAdvOSTakeoff_Base::FormPosSaver1Restoring;
    using TfrmAdvOSTakeoff_Base::cmbAngleChange;
    using TfrmAdvOSTakeoff_Base::cmbGridChange;
    using TfrmAdvOSTakeoff_Base::actZoomExecute;
    using TfrmAdvOSTakeoff_Base::actPanExecute;
    using TfrmAdvOSTakeoff_Base::actZoomSelectionExecute;
    using TfrmAdvOSTakeoff_Base::actZoomPanOffExecute;

    TQMRAdvDrawListN* fDL;
    FakeViewer viewer;
    bool drawingLoaded = true;
    bool loadResult = true;
    bool needsResize = false;
    bool saveResult = true;
    int saves = 0;
    int refreshes = 0;
    int cursorRestores = 0;
    QStringList log;
    std::vector<std::pair<RXYCoord, RXYCoord>> deskews;
};

struct OSFixture : ::testing::Test {
    testsupport::KernelStateGuard kernel{1e-5};
    TScriptedMessages messages;
    QTemporaryDir dir;
    TQMRAdvDrawListN dl;
    std::unique_ptr<TestOSWindow> w;

    OSFixture()
    {
        dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 100, 100, 1000, 1000);
        dl.setSRC(QStringLiteral("B2"));
        dl.setXRes(1);
        dl.setYRes(1);
        dl.setUnits(1);
        dl.setAdjFactor(1);
        dl.setAdjFactorY(1);
        dl.setNumDecimals(2);
        w = std::make_unique<TestOSWindow>(&dl);
    }
    ~OSFixture() override { w.reset(); }
    QString iniPath() const { return dir.filePath(QStringLiteral("takeoff.ini")); }

    QStringList lines() const
    {
        QStringList out;
        if (const TQMRPointList* list = dl.CurrentList())
            for (int i = 0; i < list->Count(); ++i)
                out << list->Strings(i);
        return out;
    }

    // Runs one function: `steps` run inside the modal run (queued before the
    // modal call); then, unless the run ended, `end` (Cancel by default)
    // ends it. Returns the function's result.
    int run(TTabletAction action, const std::function<void(TestOSWindow&)>& steps,
            TAction* TfrmAdvDigCtrl_VB::*end = &TfrmAdvDigCtrl_VB::actCancel)
    {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, w.get(), [&] {
            if (steps)
                steps(*w);
            if (w->Running())
                (w.get()->*end)->trigger();
            if (w->Running()) // the end was refused: leave anyway
                w->setModalResult(2);
        });
        timer.start(0);
        return w->StartFunction(QStringLiteral("Takeoff"), action);
    }
    // Runs the pending queued calls (a deferred end).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
