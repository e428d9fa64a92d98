// TfrmAdvOSTakeoffMulti: the View, Options, Panning, Rubberband Width and
// main popup menus, Stop Takeoff and the view-takeoff items, help on
// compacted toolbars, on the style palette and the layer panel, and the
// border colour of the window's own edits.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/vector_viewer.h"
#include "platform/ui/cursors.h"
#include "platform/ui/help.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/ui/style_palette.h"

#include <QApplication>
#include <QMenu>

namespace {

// Builds the window's menus once and keeps them in step with state held in the viewers, the draw
// list and the window's own fields. As a menu opens, its popup handler reads that state and sets
// ticks and enabled items; most click handlers change the state first and then set the tick from
// it, so Qt's own toggling of a checkable item is not relied on. The help handlers share fHelpMode
// with the rest of the window and restore the cursor when they end that mode.
constexpr int kCompactToolbarHelp = 6760;
// The style palette has no topic of its own: the Style toolbar's.
constexpr int kStylePaletteHelp = 3690;

} // namespace

// Adds to menus and actions that must already exist, among them mnuView, mnuOptions, mnuTest,
// apmMain and actLayerList, and sets callbacks on the palette and the layer panel. A second call
// would add the items again and connect the handlers twice, so one click would flip a setting and
// flip it back.
void TfrmAdvOSTakeoffMulti::CreateViewOptionMenus()
{
    auto checkable = [](QAction* a) {
        a->setCheckable(true);
        return a;
    };

    // View menu.
    mnuViewAntiAliasing = checkable(mnuView->addAction(QStringLiteral("Anti-Aliasing")));
    mnuViewAntiAliasing->setVisible(false);
    connect(mnuViewAntiAliasing, &QAction::triggered, this, [this] { mnuViewAntiAliasingClick(); });
    mnuView->addAction(actLayerList);
    mnuViewStylePalette = checkable(mnuView->addAction(QStringLiteral("Style Palette")));
    connect(mnuViewStylePalette, &QAction::triggered, this, [this] { mnuViewStylePaletteClick(); });
    mnuViewPointNumbers = checkable(mnuView->addAction(QStringLiteral("Point Numbers")));
    connect(mnuViewPointNumbers, &QAction::triggered, this, [this] { mnuViewPointNumbersClick(); });
    // Ticked from the start. No popup handler refreshes this item, so its tick is itself the
    // state.
    mnuViewDrawingComments->setChecked(true);
    connect(mnuViewDrawingComments, &QAction::triggered, this, [this] { mnuViewDrawingCommentsClick(); });
    connect(mnuView, &QMenu::aboutToShow, this, [this] { ViewMenuPopup(); });
    // Two items of the hidden test menu; they do nothing.
    mnuViewStatusPanelInfo = mnuTest->addAction(QStringLiteral("Status Panel Info..."));
    mnuViewShowWindowState = mnuTest->addAction(QStringLiteral("Show Window State"));

    // Options menu: Panning, Rubberband Width, AutoScroll.
    mnuOptPanning = mnuOptions->addMenu(QStringLiteral("Panning"));
    mnuOptPanningContinuous = checkable(mnuOptPanning->addAction(QStringLiteral("Continuous")));
    mnuOptPanningContinuous->setData(1);
    mnuOptPanningDelayed = checkable(mnuOptPanning->addAction(QStringLiteral("Delayed")));
    mnuOptPanningDelayed->setData(0);
    // The item's data carries the choice: 1 is continuous, 0 is delayed. The action is captured by
    // value because the loop variable is gone by the time the click comes.
    for (QAction* a : {mnuOptPanningContinuous, mnuOptPanningDelayed})
        connect(a, &QAction::triggered, this, [this, a] { mnuOptPanningClick(a->data().toInt()); });
    mnuOptPanning->addSeparator();
    // Moves the existing action into the submenu. Qt's removeAction takes it off the menu without
    // deleting it, so the pointer stays valid for addAction.
    mnuOptions->removeAction(mnuOptPanningShowTakeoff);
    mnuOptPanningShowTakeoff->setText(QStringLiteral("Show Takeoff"));
    mnuOptPanning->addAction(mnuOptPanningShowTakeoff);
    connect(mnuOptPanningShowTakeoff, &QAction::triggered, this, [this] { mnuOptPanningShowTakeoffClick(); });
    connect(mnuOptPanning, &QMenu::aboutToShow, this, [this] { PanningMenuPopup(); });

    mnuOptRubberbandWidth = mnuOptions->addMenu(QStringLiteral("Rubberband Width"));
    for (int tag = 1; tag <= 3; ++tag) {
        QAction* a = checkable(mnuOptRubberbandWidth->addAction(QString::number(tag)));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { mnuOptRubberbandWidthClick(tag); });
        // Widths run from 1 to 3 and the array from 0, so width 3 is kept in slot 2.
        // RubberbandWidthMenuPopup later reads the width from the item's data, not from its slot.
        mnuOptRubberbandWidthItems[static_cast<std::size_t>(tag - 1)] = a;
    }
    connect(mnuOptRubberbandWidth, &QMenu::aboutToShow, this, [this] { RubberbandWidthMenuPopup(); });

    mnuOptAutoScroll = checkable(mnuOptions->addAction(QStringLiteral("AutoScroll")));
    connect(mnuOptAutoScroll, &QAction::triggered, this, [this] { mnuOptAutoScrollClick(); });

    connect(apmMain, &QMenu::aboutToShow, this, [this] { MainMenuPopup(); });

    // Help buttons of the palette and the layer panel.
    StylePalette->OnHelpClick = [this](TObject*) { StylePaletteHelpClick(); };
    LayerPanel->OnHelpClick = [this](TObject*) { LayerPanelHelpClick(); };
}

// ---------------------------------------------------------------------------
// Menu openings
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::ViewMenuPopup()
{
    mnuViewAntiAliasing->setEnabled(LEADViewer->Allow_Anti_Aliasing());
    mnuViewAntiAliasing->setChecked(LEADViewer->Anti_Aliasing());
    const TQMRViewerType type = QMRDrawListOS1->ViewerType();
    // Layers can be listed for CAD and vector pages only; the action is greyed for other viewer
    // types.
    actLayerList->setEnabled(type == tv_CAD || type == tv_Vector);
    mnuViewStylePalette->setVisible(GetUseStyles());
    mnuViewStylePalette->setChecked(fShowStylePalette);
    mnuViewPointNumbers->setChecked(QMRDrawListOS1->NumberPoints());
}

void TfrmAdvOSTakeoffMulti::OptionsMenuPopup()
{
    // The base class sets up its part first, so the states set below are the ones that stand.
    TfrmAdvOSTakeoff_Base::OptionsMenuPopup();
    // The entity selection modes belong to the CAD and the vector PDF menus.
    const bool vectorPage = QMRDrawListOS1->ViewerType() == tv_Vector && LEADViewer->IsVector();
    mnuEntitySelection->setEnabled(SelectedViewer() == DXFViewer || vectorPage);
    mnuOptAutoScroll->setChecked(fEnableAutoScroll);
}

// Styles are greyed for the functions in kNoStyle and enabled for the rest. The trace resolution
// items act as a radio group: the one whose index equals FTraceResolution is ticked, and a value
// outside the array leaves them all unticked.
void TfrmAdvOSTakeoffMulti::MainMenuPopup()
{
    static const TTabletAction kNoStyle[] = {taNone, taScale, taPrint, taDeskew, taRotateDeskew};
    const bool styles = std::find(std::begin(kNoStyle), std::end(kNoStyle), fTabletAction) == std::end(kNoStyle);
    mnuStyles->setEnabled(styles);
    mnuStyles_Simple->setEnabled(styles);
    actEnableTrace->setChecked(FEnableTrace);
    for (std::size_t i = 0; i < mnuTraceResolutionItems.size(); ++i)
        mnuTraceResolutionItems[i]->setChecked(static_cast<int>(i) == FTraceResolution);
    DeleteInvalidPopup();
}

// Reads LEADViewer alone; this also holds for DXFViewer as long as both are set together, as
// mnuOptPanningClick does.
void TfrmAdvOSTakeoffMulti::PanningMenuPopup()
{
    mnuOptPanningContinuous->setChecked(LEADViewer->PanContDisplay());
    mnuOptPanningDelayed->setChecked(!LEADViewer->PanContDisplay());
}

void TfrmAdvOSTakeoffMulti::RubberbandWidthMenuPopup()
{
    const int width = RubberbandWidth();
    // A width other than 2 or 3 is shown as 1, so one item is ticked whatever is stored: a width
    // of 5 ticks the first item.
    const int checked = width == 2 || width == 3 ? width : 1;
    for (QAction* a : mnuOptRubberbandWidthItems)
        a->setChecked(a->data().toInt() == checked);
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::mnuViewAntiAliasingClick()
{
    LEADViewer->setAnti_Aliasing(!LEADViewer->Anti_Aliasing());
    mnuViewAntiAliasing->setChecked(LEADViewer->Anti_Aliasing());
}

// Changes no setting, it only repaints: Qt has already flipped the tick when triggered arrives. A
// hidden window or one without a viewer is left alone.
void TfrmAdvOSTakeoffMulti::mnuViewDrawingCommentsClick()
{
    if (isVisible() && SelectedViewer())
        SelectedViewer()->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::mnuViewPointNumbersClick()
{
    QMRDrawListOS1->setNumberPoints(!QMRDrawListOS1->NumberPoints());
    // The window's copy is read back from the draw list, so the two agree after the click.
    fShowPointNumbers = QMRDrawListOS1->NumberPoints();
    mnuViewPointNumbers->setChecked(fShowPointNumbers);
    if (isVisible() && SelectedViewer())
        SelectedViewer()->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::mnuViewStylePaletteClick()
{
    fShowStylePalette = !fShowStylePalette;
    mnuViewStylePalette->setChecked(fShowStylePalette);
    UpdateStylePalette();
}

// Both viewers get the same mode, so it stays the same when the drawing type changes. The popup
// handler is run again because clicking the item already ticked makes Qt untick it.
void TfrmAdvOSTakeoffMulti::mnuOptPanningClick(int Tag)
{
    LEADViewer->setPanContDisplay(Tag == 1);
    DXFViewer->setPanContDisplay(Tag == 1);
    PanningMenuPopup();
}

// The tick is passed to the selected viewer only; without a viewer nothing is set.
void TfrmAdvOSTakeoffMulti::mnuOptPanningShowTakeoffClick()
{
    if (TQMRCustomViewer* v = SelectedViewer())
        v->setShowTakeoffWhilePanning(mnuOptPanningShowTakeoff->isChecked());
}

void TfrmAdvOSTakeoffMulti::mnuOptRubberbandWidthClick(int Tag)
{
    setRubberbandWidth(Tag);
    RubberbandWidthMenuPopup();
}

void TfrmAdvOSTakeoffMulti::mnuOptAutoScrollClick()
{
    fEnableAutoScroll = !fEnableAutoScroll;
    mnuOptAutoScroll->setChecked(fEnableAutoScroll);
    // Turning the option off must also stop a scroll in progress. Turning it on starts no timer
    // here.
    if (!fEnableAutoScroll)
        timScroll->Stop();
}

void TfrmAdvOSTakeoffMulti::actStopTakeoffExecute() { actCloseExecute(); }

// The base class changes which takeoffs are shown; the repaint has to follow it. The Current and
// Selection versions work the same way.
void TfrmAdvOSTakeoffMulti::actViewTakeoffAllExecute()
{
    TfrmAdvOSTakeoff_Base::actViewTakeoffAllExecute();
    RefreshDrawing();
}

void TfrmAdvOSTakeoffMulti::actViewTakeoffCurrentExecute()
{
    TfrmAdvOSTakeoff_Base::actViewTakeoffCurrentExecute();
    RefreshDrawing();
}

void TfrmAdvOSTakeoffMulti::actViewTakeoffSelectionExecute()
{
    TfrmAdvOSTakeoff_Base::actViewTakeoffSelectionExecute();
    RefreshDrawing();
}

// ---------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::ToolbarCompactShow(QWidget* CompactWindow)
{
    // Outside help mode the result is false and the compacted toolbar is left as it is. True means
    // that the help was shown in its place.
    if (!fHelpMode)
        return false;
    // Events already queued are handled before the toolbar window is hidden.
    QApplication::processEvents();
    if (CompactWindow)
        CompactWindow->hide();
    fHelpMode = false;
    unsetCursor();
    platform::ShowHelpContext(fHelpFile, kCompactToolbarHelp);
    return true;
}

// Does not test fHelpMode, so the button gives help at any time; a help mode still in force ends
// with it. Both the window's cursor and the screen cursor are reset.
void TfrmAdvOSTakeoffMulti::StylePaletteHelpClick()
{
    platform::ShowHelpContext(fHelpFile, kStylePaletteHelp);
    fHelpMode = false;
    unsetCursor();
    platform::setScreenCursor(platform::crDefault);
}

void TfrmAdvOSTakeoffMulti::LayerPanelHelpClick()
{
    // The topic depends on the viewer: one for CAD drawings, another for the rest.
    platform::ShowHelpContext(fHelpFile, SelectedViewer() == DXFViewer ? 7260 : 6870);
    fHelpMode = false;
    unsetCursor();
    platform::setScreenCursor(platform::crDefault);
}

void TfrmAdvOSTakeoffMulti::afsTakeoffChange()
{
    TfrmAdvOSTakeoff_Base::afsTakeoffChange();
    // The border of edtCount is read after the base class has handled the change and is copied to
    // the other three. The casts give the list a single element type.
    const TColor border = ThemedBorderColor(edtCount);
    for (QWidget* w : {static_cast<QWidget*>(cmbAngle), static_cast<QWidget*>(cmbGrid),
                       static_cast<QWidget*>(edtCurrent)})
        SetThemedBorderColor(w, border);
}
