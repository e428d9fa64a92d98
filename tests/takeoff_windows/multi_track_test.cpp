// Where clicks land and what the mouse shows on CAD drawings in the
// multi-drawing window: with entity snap on (the default) clicks beside
// entity ends take the ends; with entity selection on, the entity under the
// mouse is outlined in xor on the viewer and its type prompted; the 90
// Degree Snap action.
#include "multi_support.h"

#include "drawings/cad_viewer_fixture.h"
#include "drawings/ui/cad_panel.h"
#include "drawings/ui/layer_panel.h"

#include <QComboBox>
#include <QFile>

#include <cmath>

namespace {

// Drives the multi-drawing window with a small DXF plan and checks where clicks land, what the
// mouse shows and which controls change. Most tests open the plan first, then queue a callback
// with duringModal and start a Digitize call; the callback runs while that call is modal, sends
// mouse events straight to the CAD surface and closes or cancels the takeoff. Results are copied
// into locals inside the callback and checked after the call returns. The callback has to be
// queued before the call, and it has to end the takeoff, or the call would not come back.
struct TrackFixture : MultiFixture {
    TQMRAdvDXFViewer& cad() { return *window().DXFViewer; }
    bool openDxf()
    {
        const QString path = dir.filePath(QStringLiteral("plan.dxf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cadfixture::planDxf());
        f.close();
        // Queued ahead of the open call in case that call runs the window; the Running check makes
        // the callback do nothing when the window is not up.
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        const bool ok = iface->Digitize_OpenDrawingFile(path, 1, false);
        iface->setSRC(QStringLiteral("B2"));
        iface->setUnits(1);
        // 48 is a quarter inch to the foot, 12 / 0.25, so one inch on the drawing stands for 4
        // feet. The expected lengths below use that 4.
        iface->setFactor(48);
        return ok;
    }
    // The screen point of a drawing point, moved by (dx, dy) pixels.
    TPoint at(double X, double Y, int dx = 0, int dy = 0)
    {
        // The offset is added after the conversion, so it stays a pixel distance at whatever zoom
        // the view has; a positive dy moves down the screen.
        const TPoint s = cad().GetPoint(TFPoint{X, Y, 0});
        return TPoint(s.x() + dx, s.y() + dy);
    }
    void cadMouse(QEvent::Type type, const TPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* s = cad().DrawingSurface();
        QMouseEvent e(type, QPointF(p.x(), p.y()), s->mapToGlobal(QPointF(p.x(), p.y())), button, buttons,
                      Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its effects are in place when this returns.
        QApplication::sendEvent(s, &e);
    }
    void cadClick(const TPoint& p)
    {
        // Qt reports the buttons held after the change: a press carries the left button in both
        // arguments, a release has it as the cause but no longer as held.
        cadMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        cadMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void cadMove(const TPoint& p) { cadMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    QRgb pixel(const TPoint& p)
    {
        // Reads the surface's back image instead of grabbing the screen. If the cast fails the
        // test is marked failed and 0 is returned, so the callback still reaches its close.
        auto* nav = dynamic_cast<TQMRCustomNav*>(cad().DrawingSurface());
        EXPECT_NE(nav, nullptr);
        return nav ? nav->BackImage().pixel(p.x(), p.y()) : 0;
    }
    QString prompt() { return window().sbDigitizer.back()->text(); }
};

} // namespace

TEST_F(TrackFixture, ContinuousLengthOnADxfTakesTheEntityEndsBesideTheClicks)
{
    ASSERT_TRUE(openDxf());
    double length = -1;
    QStringList taken;
    bool snapOn = false;
    duringModal([&] {
        snapOn = cad().EntitySnap() && window().actSnapEntityPoint->isChecked() &&
                 window().actSnapEntityPoint->isEnabled();
        // Beside (0,0), (100,0) and (100,50): the line on "0" and the line on "Walls".
        cadClick(at(0, 0, 3, -2));
        // Hovering beside the middle of the line between two clicks must not add a point; the size
        // check below still expects three.
        cadMove(at(60, 0, 0, 4));
        cadClick(at(100, 0, -2, 3));
        cadClick(at(100, 50, 2, 2));
        taken = pointLines();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_ContLength(length), 1);
    EXPECT_TRUE(snapOn) << "entity snap is on by default for CAD drawings";
    ASSERT_EQ(taken.size(), 3) << taken.join(' ').toStdString();
    // A line holds a leading number, then X and Y; the first point has 1 and the following ones 3.
    // Exact coordinates prove that the entity end was taken, as the clicks were two or three
    // pixels away.
    EXPECT_EQ(taken[0], QStringLiteral("1,0,0"));
    EXPECT_EQ(taken[1], QStringLiteral("3,100,0"));
    EXPECT_EQ(taken[2], QStringLiteral("3,100,50"));
    // 150 drawing units at the drawing's resolution, a quarter inch to the foot.
    const double dpi = window().QMRDrawListOS1->DpiX();
    ASSERT_GT(dpi, 0);
    // The path is 100 + 50 units long. At 100 DPI, for example, that is 1.5 inches, and 1.5 * 4
    // gives 6 feet.
    EXPECT_NEAR(length, 150 / dpi * 4, 1e-3);
    const QString data = iface->compressDrawing();
    EXPECT_TRUE(data.contains(QStringLiteral("100,50"))) << data.toStdString();
}

TEST_F(TrackFixture, WithoutEntitySnapTheClickIsKept)
{
    ASSERT_TRUE(openDxf());
    double length = -1;
    QStringList taken;
    TQMRRealPoint first{};
    duringModal([&] {
        // Entity snap starts switched on, so running the action once turns it off.
        window().actSnapEntityPointExecute();
        first = cad().PointScreenToDrawing(at(0, 0, 3, -2));
        cadClick(at(0, 0, 3, -2));
        cadClick(at(100, 0, -2, 3));
        taken = pointLines();
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_ContLength(length), 1);
    ASSERT_EQ(taken.size(), 2);
    EXPECT_NE(taken[0], QStringLiteral("1,0,0"));
    // The three pixel offset has to be worth more than half a drawing unit. Otherwise the
    // unsnapped point could round to 0,0 and the comparison above would say nothing about
    // snapping.
    EXPECT_GT(std::fabs(first.X), 0.5);
}

TEST_F(TrackFixture, TheEntityUnderTheMouseIsOutlinedAndErased)
{
    ASSERT_TRUE(openDxf());
    struct Probe {
        const char* name;
        TPoint hover;  // where the mouse rests
        TPoint ink;    // a pixel of the outline
        QString type;
    };
    QString failure;
    // Outcomes are collected with a label and judged after the call. An ASSERT inside the callback
    // would return from it early and skip the close at its end.
    std::vector<std::pair<QString, bool>> seen;
    double length = -1;
    duringModal([&] {
        if (!cad().SelectEntityEnable())
            window().actSelectEntityExecute();
        // Pending layout and paint events go first, because the points below are screen pixels
        // computed once and a later change of the view would make them stale.
        QApplication::processEvents();
        // The circle about (150,150), radius 10: its top (an arc's middle) and
        // the line (0,50)-(100,50).
        const Probe probes[] = {
            {"circle", at(160, 150, 1, 0), at(150, 160), QStringLiteral("Curve Entity")},
            {"line", at(50, 50, 0, 1), at(25, 50), QStringLiteral("Line Entity")},
        };
        // A spot away from both probes: the circle reaches down to Y 140 and the line lies at Y
        // 50, ending at X 100.
        const TPoint empty = at(150, 80);
        for (const Probe& p : probes) {
            cadMove(empty);
            // The reference pixel is read with the mouse on the empty spot, so no outline is in
            // it. Drawing in xor twice restores the old value, which is why the erased check can
            // ask for exact equality.
            const QRgb before = pixel(p.ink);
            cadMove(p.hover);
            seen.emplace_back(QString::fromLatin1(p.name) + QStringLiteral(" outlined"), pixel(p.ink) != before);
            seen.emplace_back(QString::fromLatin1(p.name) + QStringLiteral(" prompt ") + prompt(),
                              prompt().startsWith(p.type));
            cadMove(empty);
            seen.emplace_back(QString::fromLatin1(p.name) + QStringLiteral(" erased"), pixel(p.ink) == before);
        }
        window().actClose->trigger();
    });
    iface->Digitize_ContLength(length);
    // Two probes with three outcomes each. Without this count a callback that never ran would
    // leave the list empty and the loop would pass.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [what, ok] : seen)
        EXPECT_TRUE(ok) << what.toStdString();
}

TEST_F(TrackFixture, NinetyDegreeSnapTogglesTheFourthAngle)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    ASSERT_NE(w.actSnap90, nullptr);
    EXPECT_EQ(w.actSnap90->text(), QStringLiteral("90 Degree Snap"));
    EXPECT_EQ(w.actSnap90->shortcut(), QKeySequence(Qt::ALT | Qt::Key_9));
    // Starts from an angle that is neither 0 nor 3, so the second trigger is seen to go to 0 and
    // not back to the earlier choice.
    w.cmbAngle->setCurrentIndex(1);
    w.actSnap90->trigger();
    EXPECT_EQ(w.cmbAngle->currentIndex(), 3);
    EXPECT_EQ(w.cmbGrid->currentIndex(), 0);
    EXPECT_FALSE(w.actSnapEntityPoint->isChecked()) << "a chosen angle switches entity snap off";
    w.actSnap90->trigger();
    EXPECT_EQ(w.cmbAngle->currentIndex(), 0);
}

TEST_F(TrackFixture, ScaleSnapsToEntityPointsAndGivesTheSelectionStateBack)
{
    ASSERT_TRUE(openDxf());
    // Switching entity selection on turns entity snap off. This is the reverse of what scaling
    // needs, so the test can see both the switch and its undoing.
    window().actSelectEntityExecute();
    ASSERT_TRUE(cad().SelectEntityEnable());
    ASSERT_FALSE(cad().EntitySnap());
    int units = 1;
    QString scale;
    double factor = 0, skew = 0;
    // Both flags start at the value that fails, so a callback that did not run cannot pass.
    bool snapDuring = false, selectDuring = true;
    DistanceAnswerer answer(QStringLiteral("10"), mrOk);
    duringModal([&] {
        snapDuring = cad().EntitySnap() && window().actSnapEntityPoint->isChecked();
        selectDuring = cad().SelectEntityEnable() || window().actSelectEntity->isChecked();
        // Beside the ends of the 100 unit line on "0".
        cadClick(at(0, 0, 2, 3));
        cadMove(at(50, 0, 0, 5));
        cadClick(at(100, 0, -3, -2));
    });
    ASSERT_EQ(iface->Digitize_Scale_N(units, scale, factor, skew), 1);
    EXPECT_TRUE(snapDuring);
    EXPECT_FALSE(selectDuring);
    // 10 feet over exactly 100 drawing units.
    const double dpi = window().QMRDrawListOS1->DpiX();
    // Factor is real inches over drawing inches: at 100 DPI the 100 units are one inch, and 10
    // feet * 12 gives 120.
    EXPECT_NEAR(factor, 10 / (100 / dpi) * 12, 1e-6);
    // Both ends lie at Y 0. The raw clicks are three pixels below and two above, so an unsnapped
    // line would show a skew.
    EXPECT_NEAR(skew, 0, 1e-12);
    EXPECT_TRUE(cad().SelectEntityEnable());
    EXPECT_FALSE(cad().EntitySnap());
    EXPECT_TRUE(window().actSelectEntity->isChecked());
    EXPECT_FALSE(window().actSnapEntityPoint->isChecked());
}

TEST_F(TrackFixture, LayerPanelShownPerActionAndLayerList)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    // isVisibleTo asks whether the panel would show if the window did, so it gives an answer while
    // the window itself is hidden.
    EXPECT_FALSE(w.LayerPanel->isVisibleTo(&w)) << "not while a drawing is opened";
    struct Case {
        bool layerList;
        bool shown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.layerList);
        w.actLayerList->setChecked(c.layerList);
        // Starts as the opposite of the expected value, so the callback must have run for the case
        // to pass.
        bool shown = !c.shown;
        duringModal([&] {
            shown = w.LayerPanel->isVisibleTo(&w);
            w.actCancel->trigger();
        });
        double v = 0;
        iface->Digitize_ContLength(v);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TrackFixture, PreparingEnablesTheHatchActionOnlyForDwg)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    bool hatches = true, snapEnabled = false;
    // Enabled by hand first, so the disabled state seen during the takeoff must come from
    // preparing it.
    w.actCADShowHatches->setEnabled(true);
    duringModal([&] {
        hatches = w.actCADShowHatches->isEnabled();
        snapEnabled = w.actSnapEntityPoint->isEnabled() && w.actSelectEntity->isEnabled();
        w.actCancel->trigger();
    });
    double v = 0;
    iface->Digitize_Area(v);
    EXPECT_FALSE(hatches);
    EXPECT_TRUE(snapEnabled);
    EXPECT_TRUE(cad().EnableHatches()) << "DXF hatches are drawn";
}

TEST_F(TrackFixture, ACellOfTheCadDrawingBringsItsDisplayAndLayout)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    TQMRAdvDrawListN& list = *w.QMRDrawListOS1;
    // The current cell keeps the display choices it was taken with.
    TQMRCellListOS* cell = list.DrawingListOS()->CellListOS();
    ASSERT_NE(cell, nullptr);
    cell->setShowColors(false);
    cell->setShowThickLines(false);
    cell->setWhiteBackground(false);
    list.setLayoutIndex(1);
    ASSERT_FALSE(list.ShowColors());
    // The list already reports the cell's choice while the viewer still shows colours; the handler
    // called below has to carry the values across.
    ASSERT_TRUE(cad().DisplayColor());
    ASSERT_TRUE(list.OnChangeCell);
    list.OnChangeCell(&list);
    EXPECT_FALSE(cad().DisplayColor());
    EXPECT_FALSE(cad().DisplayWeighted());
    EXPECT_FALSE(cad().DisplayWhiteBackground());
    EXPECT_TRUE(w.actCADMono->isChecked());
    EXPECT_TRUE(w.actCADThinLines->isChecked());
    EXPECT_TRUE(w.actCADWonB->isChecked());
    EXPECT_FALSE(w.actCADColor->isChecked());
    EXPECT_EQ(w.cmbLayouts->currentIndex(), 1);
    ASSERT_NE(cad().CurrentLayout(), nullptr);
    EXPECT_EQ(cad().CurrentLayout()->name, QStringLiteral("Sheet1"));
}

TEST_F(TrackFixture, ClosingLeavesLayerSelection)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    ASSERT_TRUE(cad().EntitySnap());
    bool selecting = false;
    duringModal([&] {
        // setChecked does not trigger a Qt action, so its handler is run by hand afterwards.
        w.actSelectLayers->setChecked(true);
        w.actSelectLayersExecute();
        selecting = cad().SelectEntity() == 3 && w.TabletAction() == taSelectLayer;
        w.actCancel->trigger();
    });
    double v = 0;
    iface->Digitize_Count(v);
    EXPECT_TRUE(selecting);
    EXPECT_FALSE(w.actSelectLayers->isChecked());
    // Cancelling ends the layer selection and brings back the entity snap that was on before it.
    EXPECT_TRUE(cad().EntitySnap());
    EXPECT_FALSE(cad().SelectEntityEnable());
    EXPECT_NE(cad().SelectEntity(), 3);
}
