#pragma once
// A small takeoff window for the tests: it fills the abstract slots of the
// control window, keeps the first-point flag and logs prompts and capture.
// A fixture holds it with a multi-drawing draw list on one raster drawing and
// cell B2, and runs takeoffs whose steps are queued before the modal call.
#include "takeoff_windows/dig_ctrl.h"

#include "common/kernel_state_guard.h"
#include "foundation/adv_message.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class TestTakeoffWindow : public TfrmAdvDigCtrl_VB {
public:
    explicit TestTakeoffWindow(TQMRCustomDrawList* dl) : TfrmAdvDigCtrl_VB(dl) { CreateWindow(); }

    bool GetUseStyles() override { return useStyles; }
    int GetStyle() override { return 0; }
    QString GetDrawingData() override { return {}; }
    QString GetDrawingName() override { return {}; }
    TQMRCustomDrawingList* GetDrawingList() override { return fDrawList->DrawingList(); }
    void SetStyle(int) override {}
    bool GetFirstPoint() override { return firstPoint; }
    void SetFirstPoint(bool v) override { firstPoint = v; }
    void ApplyCurrentStyle() override {}
    int BeginCapture() override
    {
        SetTabletOpen(true);
        return beginResult;
    }
    int GetCaptureFlag() override { return 0; }
    void FinishCapture() override
    {
        ++finishes;
        SetTabletOpen(false);
    }
    void ShowPrompt(const QString& Text) override { prompt = Text; }
    void RefreshDrawing() override {}
    void SnapPoint() override {}
    void get_CellInfo() override {}

    // Test access to what the window keeps to itself.
    using TfrmAdvDigCtrl_VB::fbtnBusy;
    using TfrmAdvDigCtrl_VB::fInhibitChanges;
    using TfrmAdvDigCtrl_VB::fSavedTabletAction;

    bool useStyles = false;
    bool firstPoint = true;
    int beginResult = 0;
    int finishes = 0;
    QString prompt;
};

// What a takeoff left: the cell's lines, the boxes and the prompt, taken
// after the steps and before the run ended.
struct TakeoffState {
    QStringList lines;
    QString count, length, area, prompt;
};

struct WindowFixture : ::testing::Test {
    testsupport::KernelStateGuard kernel{1e-5};
    TScriptedMessages messages;
    QTemporaryDir dir;
    TQMRAdvDrawListN dl;
    std::unique_ptr<TestTakeoffWindow> w;

    WindowFixture()
    {
        dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 100, 100, 1000, 1000);
        dl.setSRC(QStringLiteral("B2"));
        dl.setXRes(1);
        dl.setYRes(1);
        dl.setUnits(1);
        dl.setAdjFactor(1);
        dl.setAdjFactorY(1);
        dl.setNumDecimals(2);
        w = std::make_unique<TestTakeoffWindow>(&dl);
        // No settings store: the settings tests name one themselves.
    }
    ~WindowFixture() override { w.reset(); }
    QString iniPath() const { return dir.filePath(QStringLiteral("takeoff.ini")); }

    QStringList lines() const
    {
        QStringList out;
        if (const TQMRPointList* list = dl.CurrentList())
            for (int i = 0; i < list->Count(); ++i)
                out << list->Strings(i);
        return out;
    }
    TakeoffState state() const
    {
        return {lines(), w->edtCount->text(), w->edtLength->text(), w->edtArea->text(), w->prompt};
    }

    // Runs one takeoff: `steps` run inside the modal run; then, unless the
    // run ended, `end` (Cancel by default) ends it. Returns the modal result.
    int run(TTabletAction action, const std::function<void(TestTakeoffWindow&)>& steps,
            TakeoffState* after = nullptr, TAction* TfrmAdvDigCtrl_VB::*end = &TfrmAdvDigCtrl_VB::actCancel)
    {
        bool queued = false;
        QTimer timer; // gone with this call when the run never started
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, w.get(), [&] {
            queued = true;
            steps(*w);
            if (after)
                *after = state();
            if (w->Running())
                (w.get()->*end)->trigger();
            if (w->Running()) // the end was refused: leave anyway
                w->setModalResult(2);
        });
        timer.start(0);
        const int r = w->StartFunction(QStringLiteral("Takeoff"), action);
        if (!queued && after)
            *after = state();
        return r;
    }
};

// Step helpers. A point is captured and the actions updated, as the derived
// window's mouse handling does after each point.
inline void P(TestTakeoffWindow& w, double x, double y)
{
    w.CapturePoint(x, y, false);
    w.UpdateActions();
}
inline void Act(TAction* a) { a->trigger(); }
