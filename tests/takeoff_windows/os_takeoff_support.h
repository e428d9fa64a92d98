#pragma once
// A small on-screen takeoff window for the tests (os_takeoff_fakes.h) whose
// scale and close dialogs are scripted and whose mouse is driven by press,
// move and release. The fixture holds it with
// a multi-drawing draw list on one raster drawing and cell B2, and runs
// takeoffs whose steps are queued before the modal call.
#include "os_takeoff_fakes.h"

#include "common/kernel_state_guard.h"
#include "drawings/ui/custom_viewer.h"
#include "foundation/adv_message.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"
#include "drawing_management/save_drawing.h"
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

class TestOSWindow : public FakeOSWindow {
public:
    explicit TestOSWindow(TQMRAdvDrawListN* dl) : FakeOSWindow(dl) {}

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
    // Scripted save dialog: the answer and what the user left in its boxes;
    // what the window put into them is logged.
    struct SaveAnswer {
        int result;
        bool showAgain;
        bool alwaysSave;
    };
    std::deque<SaveAnswer> saveAnswers;
    int savePrompts = 0;
    QStringList saveDialogIn;
    bool realSaveDialog = false; // show the dialog itself
    int ExecuteSaveDrawing(Tdlg_AdvSaveDrawing& d) override
    {
        if (realSaveDialog)
            return FakeOSWindow::ExecuteSaveDrawing(d);
        ++savePrompts;
        saveDialogIn << QStringLiteral("%1 show again %2 always save %3")
                            .arg(d.windowTitle())
                            .arg(d.ShowAgain())
                            .arg(d.AlwaysSave());
        if (saveAnswers.empty())
            return mrCancel;
        const SaveAnswer a = saveAnswers.front();
        saveAnswers.pop_front();
        d.setShowAgain(a.showAgain);
        d.setAlwaysSave(a.alwaysSave);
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
