// The multi-drawing takeoff window's View, Options, Panning, Rubberband
// Width and main popup menus, Stop Takeoff and the view-takeoff items, help
// on compacted toolbars, the palette and the layer panel, and the border
// colour of the window's own edits.
#include "multi_support.h"

#include "common/qstring_printer.h"
#include "foundation/widget_helpers.h"
#include "foundation/busy_dialogs.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/help.h"
#include "takeoff_model/ui/style_legend.h"
#include "takeoff_model/ui/style_palette.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// Records the help topics asked for instead of opening a help viewer. The vector belongs to the
// test and must outlive the provider.
struct HelpLog : platform::HelpProvider {
    std::vector<int>* log;
    explicit HelpLog(std::vector<int>* l) : log(l) {}
    bool ShowHelpContext(const QString&, int context) override
    {
        log->push_back(context);
        return true;
    }
};

// Opens a one-page raster drawing, so tests that need CAD behaviour switch to DXFViewer themselves
// and switch back at the end.
struct MultiMenus : MultiFixture {
    QString plan;
    // The order matters: the section is set before the settings are restored, so that they are
    // read from the section stored() looks in, and the drawing is opened last, with the settings
    // and the suppress flag already in force.
    MultiMenus()
    {
        iface->setINISection(QStringLiteral("Takeoff"));
        plan = tiff(QStringLiteral("a.tif"), 1, 1000, 800, 100);
        window().RestoreSettings();
        window().setSuppressAcceptDrawing(true);
        EXPECT_TRUE(iface->Digitize_OpenDrawingFile(plan, 1, false));
    }
    ~MultiMenus() override { window().hide(); }
    void showWindow()
    {
        window().show();
        QCoreApplication::processEvents();
    }
    // Saves the window's settings and reads the key back from the file, so a test sees what was
    // really written. The default of -99 differs from the 0, 1 and 3 the tests expect, so a
    // missing key cannot pass for a stored value.
    int stored(const QString& key)
    {
        window().SaveSettings();
        platform::IniFile f(dir.filePath(QStringLiteral("takeoff.ini")));
        return f.ReadInteger(QStringLiteral("Takeoff"), key, -99);
    }
    // Takeoff paints caused by `step` once the events have run.
    int paintsOf(const std::function<void()>& step)
    {
        // Paints still pending from earlier steps are run off first, so that they are not counted
        // against this step.
        QCoreApplication::processEvents();
        const int before = window().TakeoffPaintCount();
        step();
        // A repaint request is normally only queued, so the counter moves when the events run.
        // With a count of 4 before and 5 after, the result is 1.
        QCoreApplication::processEvents();
        return window().TakeoffPaintCount() - before;
    }
};

TEST_F(MultiMenus, TheViewMenuShowsTheStateOfItsItems)
{
    auto& w = window();
    // The menu items are brought up to date by the popup handler, so each change of state below is
    // followed by another call before the items are checked.
    w.ViewMenuPopup();
    EXPECT_FALSE(w.mnuViewAntiAliasing->isVisible());
    EXPECT_EQ(w.mnuViewAntiAliasing->isChecked(), viewer().Anti_Aliasing());
    // A raster drawing has no layers.
    EXPECT_FALSE(w.actLayerList->isEnabled());
    // The palette item only with styles, checked from the palette flag.
    EXPECT_FALSE(w.mnuViewStylePalette->isVisible());
    w.setUseStyles(true);
    w.setShowStylePalette(true);
    w.ViewMenuPopup();
    EXPECT_TRUE(w.mnuViewStylePalette->isVisible());
    EXPECT_TRUE(w.mnuViewStylePalette->isChecked());
    // The click handler flips the palette flag and the item's check together, with no popup needed
    // in between.
    w.mnuViewStylePaletteClick();
    EXPECT_FALSE(w.ShowStylePalette());
    EXPECT_FALSE(w.mnuViewStylePalette->isChecked());
    EXPECT_EQ(stored(QStringLiteral("Show Style Panel")), 0);
    // Point numbering is the draw list's, restored on by default.
    w.ViewMenuPopup();
    EXPECT_TRUE(w.QMRDrawListOS1->NumberPoints());
    EXPECT_TRUE(w.mnuViewPointNumbers->isChecked());
}

TEST_F(MultiMenus, PointNumbersAndCommentsRepaintTheViewerAndAreStored)
{
    // Qt sends no paint events to a hidden window, so the paint counts below need it shown.
    showWindow();
    auto& w = window();
    EXPECT_GT(paintsOf([&] { w.mnuViewPointNumbers->trigger(); }), 0);
    EXPECT_FALSE(w.QMRDrawListOS1->NumberPoints());
    EXPECT_FALSE(w.mnuViewPointNumbers->isChecked());
    EXPECT_EQ(stored(QStringLiteral("Show Point Numbers")), 0);

    EXPECT_TRUE(w.mnuViewDrawingComments->isChecked());
    EXPECT_GT(paintsOf([&] { w.mnuViewDrawingComments->trigger(); }), 0);
    EXPECT_FALSE(w.mnuViewDrawingComments->isChecked());
    EXPECT_EQ(stored(QStringLiteral("Show Drawing Comments")), 0);

    // A hidden window is not painted.
    w.hide();
    // The handler is called directly and still flips the setting: the trigger above turned the
    // numbers off and this turns them on again, although nothing is painted.
    EXPECT_EQ(paintsOf([&] { w.mnuViewPointNumbersClick(); }), 0);
    EXPECT_TRUE(w.QMRDrawListOS1->NumberPoints());
}

TEST_F(MultiMenus, MagnifierAndPanWindowsExcludeEachOtherAndSetEntitySnap)
{
    auto& w = window();
    // Both items are enabled by hand, because trigger() does nothing on a disabled action.
    w.mnuViewPanWindow->setEnabled(true);
    w.mnuViewMagnifierWindow->setEnabled(true);
    showWindow();
    w.mnuViewPanWindow->trigger();
    EXPECT_TRUE(viewer().PanWindowVisible());
    EXPECT_FALSE(w.mnuViewMagnifierWindow->isChecked());
    w.mnuViewMagnifierWindow->trigger();
    // Starting one window has to uncheck the other item and also close its window in the viewer;
    // the check mark alone would not prove that.
    EXPECT_FALSE(w.mnuViewPanWindow->isChecked());
    EXPECT_FALSE(viewer().PanWindowVisible());
    EXPECT_TRUE(w.mnuViewMagnifierWindow->isChecked());
    EXPECT_EQ(stored(QStringLiteral("Show Magnifier Window")), 1);
    EXPECT_EQ(stored(QStringLiteral("Show Pan Window")), 0);

    // The CAD viewer's entity snap follows Snap to Entity Pt. with each item.
    TQMRAdvDXFViewer& cad = *w.DXFViewer;
    // Entity snap is checked on the CAD viewer, so that one has to be the selected viewer while
    // the handlers run.
    w.SelectViewer(&cad);
    for (bool snap : {true, false}) {
        SCOPED_TRACE(snap);
        w.actSnapEntityPoint->setEnabled(true);
        w.actSnapEntityPoint->setChecked(snap);
        // The snap starts at the opposite value, so the comparison passes only if the handler
        // really wrote it. The same is done again before the magnifier handler, which would
        // otherwise find the value already right.
        cad.setEntitySnap(!snap);
        w.mnuViewPanWindowClick();
        EXPECT_EQ(cad.EntitySnap(), snap);
        cad.setEntitySnap(!snap);
        w.mnuViewMagnifierWindowClick();
        EXPECT_EQ(cad.EntitySnap(), snap);
    }
    w.SelectViewer(&viewer());
}

TEST_F(MultiMenus, PanningIsContinuousOrDelayedOnBothViewers)
{
    auto& w = window();
    struct Case {
        QAction* item;
        bool continuous;
    };
    // The second item reverses what the first one set, so at least that pass proves a real change
    // on both viewers and in the stored value.
    for (const Case& c : {Case{w.mnuOptPanningDelayed, false}, Case{w.mnuOptPanningContinuous, true}}) {
        SCOPED_TRACE(c.continuous);
        c.item->trigger();
        EXPECT_EQ(viewer().PanContDisplay(), c.continuous);
        EXPECT_EQ(w.DXFViewer->PanContDisplay(), c.continuous);
        // The two check marks are compared after the popup handler, which sets them from the
        // current panning mode; exactly one of them is on.
        w.PanningMenuPopup();
        EXPECT_EQ(w.mnuOptPanningContinuous->isChecked(), c.continuous);
        EXPECT_EQ(w.mnuOptPanningDelayed->isChecked(), !c.continuous);
        EXPECT_EQ(stored(QStringLiteral("Continuous Panning")), c.continuous ? 1 : 0);
    }
    // Show Takeoff sits in the Panning menu and sets the viewer's flag.
    EXPECT_TRUE(w.mnuOptPanning->actions().contains(w.mnuOptPanningShowTakeoff));
    // Each trigger flips the item. The first is expected to turn it off, so it has to start
    // checked.
    for (bool show : {false, true}) {
        w.mnuOptPanningShowTakeoff->trigger();
        EXPECT_EQ(w.mnuOptPanningShowTakeoff->isChecked(), show);
        EXPECT_EQ(viewer().ShowTakeoffWhilePanning(), show);
        EXPECT_EQ(stored(QStringLiteral("Show Takeoff While Panning")), show ? 1 : 0);
    }
}

TEST_F(MultiMenus, RubberbandWidthItems)
{
    auto& w = window();
    struct Case {
        int width;
        int checked;
    };
    // Widths outside 1 to 3 fall back to the first item in the menu: both 5 and 0 check the item
    // for width 1.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{5, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.width);
        w.setRubberbandWidth(c.width);
        w.RubberbandWidthMenuPopup();
        // Each item carries its width as data, so the comparison doesn't depend on its caption or
        // position.
        for (QAction* item : w.mnuOptRubberbandWidthItems)
            EXPECT_EQ(item->isChecked(), item->data().toInt() == c.checked) << item->text().toStdString();
    }
    // The items are counted from zero, so index 2 is width 3. The choice must reach the window's
    // field, the rubberband that draws with it and the settings file.
    w.mnuOptRubberbandWidthItems[2]->trigger();
    EXPECT_EQ(w.RubberbandWidth(), 3);
    EXPECT_EQ(w.QMRRubberband.LineWidth(), 3);
    EXPECT_EQ(stored(QStringLiteral("Rubberband Width")), 3);
}

TEST_F(MultiMenus, TheOptionsMenuChecksAutoScrollAndEnablesEntitySelection)
{
    auto& w = window();
    w.OptionsMenuPopup();
    EXPECT_TRUE(w.mnuOptAutoScroll->isChecked());
    // A raster drawing has no entities.
    EXPECT_FALSE(w.mnuEntitySelection->isEnabled());
    w.mnuOptAutoScroll->trigger();
    EXPECT_FALSE(w.EnableAutoScroll());
    EXPECT_EQ(stored(QStringLiteral("Enable Auto Scroll")), 0);
    w.OptionsMenuPopup();
    EXPECT_FALSE(w.mnuOptAutoScroll->isChecked());
    // Entity selection follows the selected viewer, so switching to the CAD viewer is enough to
    // enable it at the next popup, even though no CAD drawing was opened.
    w.SelectViewer(w.DXFViewer);
    w.OptionsMenuPopup();
    EXPECT_TRUE(w.mnuEntitySelection->isEnabled());
    w.SelectViewer(&viewer());
}

TEST_F(MultiMenus, TheMainPopupDisablesTheStyleMenusForFunctionsWithoutStyles)
{
    auto& w = window();
    // Delete Invalid sits in the takeoff editing menu and follows the function.
    EXPECT_TRUE(w.mnuEdit->actions().contains(w.actToDeleteInvalid));
    const QString lines = QStringLiteral("Delete Invalid Lines");
    const QString areas = QStringLiteral("Delete Invalid Areas");
    struct Case {
        TTabletAction action;
        bool styles;
        bool deleteInvalid;
        QString deleteInvalidText;
    };
    // Styles apply to the counting, line, area and highlight functions. Delete Invalid is
    // narrower: count and highlight have styles but leave it disabled. Its caption says "Areas"
    // for taArea alone and "Lines" for the rest, also where the item is disabled.
    const Case cases[] = {{taNone, false, false, lines},  {taScale, false, false, lines},
                          {taDeskew, false, false, lines}, {taRotateDeskew, false, false, lines},
                          {taCount, true, false, lines},  {taContLine, true, true, lines},
                          {taSecLine, true, true, lines}, {taArea, true, true, areas},
                          {taHighlight, true, false, lines}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        w.setTabletAction(c.action);
        // What the viewer popup left behind does not count.
        w.actToDeleteInvalid->setEnabled(!c.deleteInvalid);
        // The text is emptied and the enabled state above is set to the wrong value, so both
        // checks pass only if the popup handler sets them again.
        w.actToDeleteInvalid->setText(QString());
        w.MainMenuPopup();
        EXPECT_EQ(w.mnuStyles->isEnabled(), c.styles);
        EXPECT_EQ(w.mnuStyles_Simple->isEnabled(), c.styles);
        EXPECT_EQ(w.actToDeleteInvalid->isEnabled(), c.deleteInvalid);
        EXPECT_EQ(w.actToDeleteInvalid->text(), c.deleteInvalidText);
    }
    w.setTabletAction(taNone);
    // The tracing items follow the window's fields.
    w.setEnableTrace(false);
    w.setTraceResolution(2);
    w.MainMenuPopup();
    EXPECT_FALSE(w.actEnableTrace->isChecked());
    EXPECT_TRUE(w.mnuTraceResolutionItems[2]->isChecked());
    EXPECT_FALSE(w.mnuTraceResolutionItems[1]->isChecked());
}

TEST_F(MultiMenus, StopTakeoffEndsTheTakeoffAsClose)
{
    // The cell, units and factor are given before the run, as a calling program would do.
    iface->setSRC(QStringLiteral("A1"));
    iface->setUnits(1);
    iface->setFactor(60);
    double count = 0;
    // The steps run while Digitize_Count is waiting in its modal loop. Two clicks on the drawing
    // make the count of 2 expected below.
    duringModal([this] {
        zoomOneToOne();
        click(100, 100);
        click(150, 150);
        window().actStopTakeoff->trigger();
        // If Stop Takeoff did not end the loop, this does, so that the test fails on its checks
        // instead of hanging.
        if (window().Running())
            window().setModalResult(2);
    });
    EXPECT_EQ(iface->Digitize_Count(count), 1);
    EXPECT_EQ(count, 2);
}

TEST_F(MultiMenus, ViewTakeoffItemsRepaintAndTheTestItemsDoNothing)
{
    showWindow();
    auto& w = window();
    // The view choice is made with the window shown, and each item must cause at least one paint.
    // Current limits the list to the current cell, All sets AllCells.
    EXPECT_GT(paintsOf([&] { w.actViewTakeoffCurrent->trigger(); }), 0);
    EXPECT_FALSE(w.QMRDrawListOS1->AllCells());
    EXPECT_GT(paintsOf([&] { w.actViewTakeoffAll->trigger(); }), 0);
    EXPECT_TRUE(w.QMRDrawListOS1->AllCells());
    EXPECT_GT(paintsOf([&] { w.actViewTakeoffSelection->trigger(); }), 0);
    // Taken before the test items run, so that an unwanted move, resize or change of state would
    // show in the comparison.
    const QRect at = w.geometry();
    const Qt::WindowStates state = w.windowState();
    EXPECT_EQ(paintsOf([&] {
                  w.mnuViewStatusPanelInfo->trigger();
                  w.mnuViewShowWindowState->trigger();
              }),
              0);
    EXPECT_EQ(w.geometry(), at);
    EXPECT_EQ(w.windowState(), state);
    EXPECT_TRUE(w.isVisible());
}

// Adds a help provider that logs topics, for tests that check which topic was opened and in what
// order.
struct MultiMenusHelp : MultiMenus {
    std::vector<int> topics;
    MultiMenusHelp()
    {
        platform::SetHelpProvider(std::make_unique<HelpLog>(&topics));
        window().setHelpFile(QStringLiteral("takeoff.chm"));
    }
    // The provider holds a pointer to topics. The destructor body runs before the members are
    // destroyed, so the provider is removed while the vector still exists.
    ~MultiMenusHelp() override { platform::SetHelpProvider(nullptr); }
};

TEST_F(MultiMenusHelp, ACompactedToolbarShowsHelpOnlyInHelpMode)
{
    auto& w = window();
    QWidget compact;
    compact.show();
    // Outside help mode the call returns false and leaves the popup alone, so the toolbar opens as
    // usual.
    EXPECT_FALSE(w.ToolbarCompactShow(&compact));
    EXPECT_TRUE(compact.isVisible());
    EXPECT_TRUE(topics.empty());
    w.ToggleHelpMode();
    // In help mode the call returns true, hides the compact popup and shows the topic instead. It
    // also ends help mode, so one toggle serves one request.
    EXPECT_TRUE(w.ToolbarCompactShow(&compact));
    EXPECT_FALSE(compact.isVisible());
    EXPECT_EQ(topics, std::vector<int>{6760});
    EXPECT_FALSE(w.HelpMode());
}

TEST_F(MultiMenusHelp, PaletteAndLayerPanelHelp)
{
    auto& w = window();
    w.ToggleHelpMode();
    // The palette's help click uses up help mode. The layer panel's clicks after it open their
    // topics although the mode is already off.
    w.StylePalette->OnHelpClick(w.StylePalette);
    EXPECT_FALSE(w.HelpMode());
    w.LayerPanelHelpClick();
    // The layer panel's topic depends on the viewer: 6870 with the raster viewer, then 7260 with
    // the CAD viewer. The log keeps that order after the palette's 3690.
    w.SelectViewer(w.DXFViewer);
    w.LayerPanelHelpClick();
    w.SelectViewer(&viewer());
    EXPECT_EQ(topics, (std::vector<int>{3690, 6870, 7260}));
}

TEST_F(MultiMenus, TheWindowsOwnEditsTakeTheCountEditsBorder)
{
    auto& w = window();
    for (TTMSStyle style : {tsOffice2019Gray, tsWindows10}) {
        SCOPED_TRACE(int(style));
        w.setTheme(style);
        const TColor border = StyleBorderColor(style);
        EXPECT_EQ(ThemedBorderColor(w.edtCount), border);
        // The casts give the braced list a single element type, without which the loop would not
        // compile for these different widget classes.
        for (QWidget* c : {static_cast<QWidget*>(w.cmbAngle), static_cast<QWidget*>(w.cmbGrid),
                           static_cast<QWidget*>(w.edtCurrent)})
            EXPECT_EQ(ThemedBorderColor(c), border) << c->metaObject()->className();
    }
}

TEST_F(MultiMenus, TheComponentsStyleIsTheWindowsTheme)
{
    iface->setStyle(tsOffice2010Blue);
    EXPECT_EQ(window().Theme(), tsOffice2010Blue);
    EXPECT_EQ(iface->Style(), tsOffice2010Blue);
    // The borderless state follows the style: it is off for tsOffice2010Blue and comes on when
    // tsOffice2019White is set.
    EXPECT_FALSE(window().Borderless());
    iface->setStyle(tsOffice2019White);
    EXPECT_TRUE(window().Borderless());
    // The busy dialog shares the window's styler.
    EXPECT_EQ(window().BusyDialog1->FormStyler(), window().afsTakeoff);
}

TEST_F(MultiMenusHelp, TheExtensionButtonOfACompactedToolbarShowsItsTopicInHelpMode)
{
    auto& w = window();
    showWindow();
    // A narrow window compacts the toolbars.
    w.resize(200, 400);
    // Toolbars are laid out again during event processing, so the overflow buttons are searched
    // for only after this.
    QCoreApplication::processEvents();
    QToolButton* extension = nullptr;
    // Qt gives a toolbar's overflow button this internal object name. The visibility test picks a
    // bar whose items really do not fit; if several match, the last one found is used.
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        if (auto* b = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")); b && b->isVisible())
            extension = b;
    ASSERT_NE(extension, nullptr);
    // Sends the mouse events straight to the button, without the event queue, so their effect is
    // complete when the lambda returns.
    auto press = [&] {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), extension->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(extension, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(2, 2), extension->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(extension, &r);
    };
    // Help mode has to be on before the press, or the overflow menu would open and block the test.
    w.ToggleHelpMode();
    press();
    EXPECT_EQ(topics, std::vector<int>{6760});
    EXPECT_FALSE(w.HelpMode());
    // (Outside help mode the press opens the toolbar's overflow menu modally.)
}

TEST_F(MultiMenus, MinimisingClosesTheStyleLegendAndRestoringReopensIt)
{
    showWindow();
    auto& w = window();
    TAdvStyleLegendDlg& legend = *w.StyleLegendDlg;
    struct Case {
        bool open;
        TfrmAdvOSTakeoffMulti::TSysCommand back;
    };
    for (const Case& c : {Case{true, TfrmAdvOSTakeoffMulti::TSysCommand::Restore},
                          Case{true, TfrmAdvOSTakeoffMulti::TSysCommand::Maximize},
                          Case{false, TfrmAdvOSTakeoffMulti::TSysCommand::Restore}}) {
        SCOPED_TRACE(c.open);
        // StyleLegendClick() toggles the legend, so it is called only when the current state is
        // not the one the case starts from.
        if (c.open != legend.LegendVisible())
            w.StyleLegendClick();
        ASSERT_EQ(legend.LegendVisible(), c.open);
        w.SysCommand(TfrmAdvOSTakeoffMulti::TSysCommand::Minimize);
        QCoreApplication::processEvents();
        EXPECT_FALSE(legend.LegendVisible());
        w.SysCommand(c.back);
        // The legend comes back only if minimising closed it. In the third case it was closed
        // beforehand and stays closed; Maximize reopens it just as Restore does.
        EXPECT_EQ(legend.LegendVisible(), c.open);
    }
    // The deferred restore (message 1126) gives a minimised legend its normal state.
    w.StyleLegendClick();
    // The last case left the legend closed, so the click above opened it; the steps below need its
    // window to exist.
    ASSERT_TRUE(legend.LegendVisible());
    legend.Legend()->setWindowState(Qt::WindowMinimized);
    w.RestoreMessage(0);
    // RestoreMessage() only queues the work, so the legend is still minimised here and changes
    // once the events have run.
    EXPECT_TRUE(legend.Legend()->windowState() & Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(legend.Legend()->windowState() & Qt::WindowMinimized);
}

} // namespace
