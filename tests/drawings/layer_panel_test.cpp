// The layer panel and the layers dialog: rows and strings for a CAD drawing
// (with and without empty layers), the no-layers notice, one layer, all
// layers and lists shown, hidden, frozen and thawed with the strings handed
// back, the page layers of a PDF with the painting bracket and the snap
// matrix, help mode, the dialog's OK and Cancel, styles and the button strip.
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/layers_dialog.h"

#include "cad_viewer_fixture.h"
#include "common/pdf_builder.h"
#include "drawings/pdf_library.h"
#include "platform/ui/cursors.h"
#include "platform/ui/screen.h"
#include "viewer_test_support.h"

#include <QBuffer>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace layergrid;
using testsupport::PdfBuilder;

namespace {

// The owner: keeps the strings and records what the panel reports.
struct Owner {
    // Both strings hold one character per layer, '1' or '0', read by layer number. For a CAD
    // drawing the panel hands them back at least one character longer than the layer count.
    QString visible;
    QString frozen;
    // Reports land here in the order they are raised, so one comparison of the list checks their
    // content, number and order together.
    QStringList log;
    // Connects the panel's events to this object. The handlers keep a pointer to it, so it must
    // stay where it is while the panel raises events. The Get handlers answer by writing into the
    // reference they are given; the Update handlers store what the panel hands back, so the next
    // Get sees it.
    void attach(TQMRLayerPanel_II& p)
    {
        p.OnGetLayerVisibility = [this](QString& s, TObject*) { s = visible; };
        p.OnUpdateLayerVisibility = [this](const QString& s, TObject*) {
            visible = s;
            log << "visible " + s;
        };
        p.OnGetLayerFreeze = [this](QString& s, TObject*) { s = frozen; };
        p.OnUpdateLayerFreeze = [this](const QString& s, TObject*) {
            frozen = s;
            log << "frozen " + s;
        };
        // The flag is the new state of the layer: hiding layer 1 is logged as "click 1 0".
        p.OnLayerClick = [this](int L, bool v, TObject*) { log << QStringLiteral("click %1 %2").arg(L).arg(v); };
        p.OnShowAllClick = [this](TObject*) { log << "all"; };
        p.OnShowNoneClick = [this](TObject*) { log << "none"; };
        p.OnCloseClick = [this](TObject*) { log << "close"; };
        p.OnHelpClick = [this](TObject*) { log << "help"; };
        p.OnInvalidateSnapMatrix = [this](TObject*) { log << "snap"; };
    }
};

struct CadLayerPanel : ::testing::Test {
    // Members are constructed in order, so the fixed metrics are in force before the viewer and
    // the panel are built and until both are gone.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1920, 1080, 1.0}};
    TQMRAdvDXFViewer v;
    TQMRLayerPanel_II panel;
    Owner owner;

    void SetUp() override
    {
        v.resize(400, 300);
        v.show();
        v.setFileNamePaged("plan.dxf", 0, cadfixture::plan()); // layers 0, Walls, Empty, Doors
        v.RestoreToFullSize();
        panel.resize(120, 300);
        panel.show();
        owner.attach(panel);
    }
    // Fills the panel as an owner would. The string is passed by reference and rewritten in place,
    // so owner.visible holds the padded form afterwards. With both flags false the string decides
    // which layers show.
    void build(QString s = QString())
    {
        owner.visible = s;
        panel.HandleCADLayers(&v, owner.visible, false, false);
    }
    // Reads the names in row order, which is sorted order and not layer order. The column is asked
    // for because the grid has four columns for CAD and three for PDF.
    QStringList names()
    {
        QStringList r;
        for (int i = 0; i < panel.asgLayers->rowCount(); ++i)
            r << panel.asgLayers->item(i, panel.NameColumn())->text();
        return r;
    }
    // What the viewer itself holds, with exactly one character per layer. It is therefore one
    // shorter than the padded owner's string: "1101" here matches "11011" there.
    QString viewerVisible()
    {
        QString s;
        for (int L = 0; L < v.LayerCount(); ++L)
            s += v.getLayerVisible(L) ? u'1' : u'0';
        return s;
    }
    QString viewerFrozen()
    {
        QString s;
        for (int L = 0; L < v.LayerCount(); ++L)
            s += v.getIsFrozen(L) ? u'1' : u'0';
        return s;
    }
    // Counts the redraws that f causes. Changes that only mark the view as stale are included,
    // because the second RenderIfNeeded carries out what is still pending.
    int renders(const std::function<void()>& f)
    {
        TQMRCustomNav& nav = *v.QMRImage()->Navigator();
        // Anything left over from earlier steps is drawn first, or it would be counted as a redraw
        // of f.
        nav.RenderIfNeeded();
        const int before = nav.RenderCount();
        f();
        nav.RenderIfNeeded();
        return nav.RenderCount() - before;
    }
};

} // namespace

TEST_F(CadLayerPanel, AnEmptyStringListsTheLayersWithEntitiesSortedAndComesBackPadded)
{
    build();
    // Four layers give five characters. Missing ones are filled with '1', then layer 2 (Empty)
    // becomes '0' because it has no entities and is not listed; the fifth stays '1'.
    EXPECT_EQ(owner.visible, QStringLiteral("11011"));
    EXPECT_EQ(names(), (QStringList{"0", "Doors", "Walls"}));
    EXPECT_EQ(panel.ButtonCount(), 3);
    EXPECT_FALSE(panel.Cleared());
    EXPECT_EQ(panel.asgLayers->columnCount(), 4);
    EXPECT_TRUE(panel.sbFreeze->isVisibleTo(&panel));
    EXPECT_EQ(viewerVisible(), QStringLiteral("1101"));
    const int doors = panel.RowOfLayer(3);
    EXPECT_EQ(doors, 1);
    // A row entry pairs a PDF item number with the layer number. CAD layers have no such item, so
    // the first part is -1.
    EXPECT_EQ(panel.RowEntry(doors), (TOCGArrayEntry{-1, 3}));
    EXPECT_EQ(panel.CellImage(doors, TQMRLayerPanel_II::colVisible), imgBulbOn);
    EXPECT_EQ(panel.CellImage(doors, TQMRLayerPanel_II::colFrozen), imgThawed);
    EXPECT_EQ(panel.asgLayers->item(doors, 0)->background().color(), platform::ColorToQColor(v.getLayerColor(3)));

    // With the empty layers: the owner's string is asked for again.
    owner.visible = QStringLiteral("0");
    // The setter rebuilds the list at once. The string "0" hides layer 0 and padding shows the
    // rest; Empty is listed now, so its '1' survives and the viewer ends at "0111".
    panel.setHideEmptyLayers(false);
    EXPECT_FALSE(panel.HideEmptyLayers());
    EXPECT_EQ(names(), (QStringList{"0", "Doors", "Empty", "Walls"}));
    EXPECT_EQ(viewerVisible(), QStringLiteral("0111"));
}

TEST_F(CadLayerPanel, StringsOfAnyLengthAreReadWithoutShorteningThem)
{
    struct Case {
        QString given;
        bool all, show;
        QString expected;
        QString shown;
    };
    // With all false the given string is applied; with all true, show decides for the listed
    // layers. For "1010", layer 0 stays on, layer 1 is off, Empty loses its '1', layer 3 is off
    // and one '1' is added: "10001". In the last row the final '1' is padding beyond the layers,
    // so hiding all leaves it.
    const Case cases[] = {
        {"", false, false, "11011", "1101"},
        {"0", false, false, "01011", "0101"},
        {"1010", false, false, "10001", "1000"},
        {"0101xyz01", false, false, "0101xyz01", "0101"}, // longer: nothing cut, only its layers read
        {"0000", true, true, "11011", "1101"},
        {"1111", true, false, "00001", "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // A copy, because the call rewrites the string in place and the table is const.
        QString s = c.given;
        panel.HandleCADLayers(&v, s, c.all, c.show);
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(viewerVisible(), c.shown);
    }
}

TEST_F(CadLayerPanel, ADrawingWithoutUsableLayersShowsTheNoticeAndChangesNothing)
{
    // Layers A and B stand in the layer table but no entity uses them, so with empty layers hidden
    // nothing is left to list.
    cadtest::Dxf d;
    d.header("AC1015", 1).section("TABLES").pair(0, "TABLE").pair(2, "LAYER");
    d.layer("A", 1).layer("B", 2).pair(0, "ENDTAB").endsec();
    d.section("ENTITIES").endsec().eof();
    v.setFileNamePaged("empty.dxf", 0, cadview::drawingOf(d.bytes()));
    ASSERT_GE(v.LayerCount(), 2);
    // One layer is switched off first. Otherwise the call below, which asks for all layers to be
    // shown, could change the viewer unnoticed.
    v.setLayerVisible(0, false);
    const QString before = viewerVisible();
    QString s = QStringLiteral("1");
    panel.HandleCADLayers(&v, s, true, true);
    EXPECT_TRUE(panel.pnlNoLayers->isVisibleTo(&panel));
    EXPECT_FALSE(panel.asgLayers->isVisibleTo(&panel));
    EXPECT_EQ(panel.Label2->text(), QStringLiteral("This drawing has no usable layers"));
    EXPECT_FALSE(panel.sbShow->isEnabled());
    EXPECT_FALSE(panel.sbHide->isEnabled());
    EXPECT_EQ(viewerVisible(), before);
    EXPECT_EQ(s, QStringLiteral("1") + QString(v.LayerCount(), u'1')); // padded only
    EXPECT_EQ(panel.ButtonCount(), 0);
}

TEST_F(CadLayerPanel, ClickingOneLayerShowsHidesFreezesAndReportsWithOneRedraw)
{
    build();
    // Walls is layer 1 but sits in row 2, after "0" and "Doors". Rows and layer numbers differ, so
    // the row is looked up.
    const int walls = panel.RowOfLayer(1);
    owner.log.clear();
    EXPECT_EQ(renders([&] { panel.GridClick(walls, TQMRLayerPanel_II::colVisible); }), 1);
    EXPECT_EQ(owner.visible, QStringLiteral("10011"));
    EXPECT_EQ(viewerVisible(), QStringLiteral("1001"));
    EXPECT_EQ(panel.CellImage(walls, TQMRLayerPanel_II::colVisible), imgBulbOff);
    EXPECT_EQ(owner.log, (QStringList{"visible 10011", "click 1 0"}));
    // The selection goes to the name cell of the row, not to the bulb that was clicked.
    EXPECT_EQ(panel.asgLayers->currentRow(), walls);
    EXPECT_EQ(panel.asgLayers->currentColumn(), panel.NameColumn());

    owner.frozen = QStringLiteral("0"); // short: padded with thawed layers
    owner.log.clear();
    // The owner's "0" is first padded to "00000", then the character of layer 1 is set: "01000".
    // This column raises no click report.
    panel.GridClick(walls, TQMRLayerPanel_II::colFrozen);
    EXPECT_TRUE(v.getIsFrozen(1));
    EXPECT_EQ(owner.log, (QStringList{"frozen 01000"}));
    EXPECT_EQ(panel.CellImage(walls, TQMRLayerPanel_II::colFrozen), imgFrozen);

    // The visibility of a frozen layer does not change, but the click is reported.
    owner.log.clear();
    panel.GridClick(walls, TQMRLayerPanel_II::colVisible);
    EXPECT_FALSE(v.getLayerVisible(1));
    EXPECT_EQ(owner.log, (QStringList{"visible 10011", "click 1 0"}));
    EXPECT_EQ(platform::ScreenCursor(), platform::crDefault);
}

TEST_F(CadLayerPanel, AllLayersThroughTheButtonsAndFrozenLayersKeepTheirVisibility)
{
    build();
    owner.frozen = QStringLiteral("1"); // shorter than the layers: padded with "0" first
    // Freezing directly on the viewer bypasses the panel, so the panel must ask the viewer for the
    // frozen state and cannot rely on the owner's string.
    v.FreezeLayer(3, true);
    owner.log.clear();
    // From "11011" layers 0 and 1 are cleared. Doors keeps its '1' because it is frozen, Empty was
    // '0' already and the last character is padding: "00011".
    EXPECT_EQ(renders([&] { panel.sbHide->click(); }), 1);
    EXPECT_EQ(viewerVisible(), QStringLiteral("0001")); // Doors is frozen
    EXPECT_EQ(owner.log, (QStringList{"visible 00011", "none"}));
    EXPECT_EQ(panel.asgLayers->currentRow(), 0);

    owner.log.clear();
    // "1" is padded to "10000", then the listed layers 0, 1 and 3 are set: "11010". The button
    // reports through the same event as Show, hence "all" in the log.
    panel.sbFreeze->click();
    EXPECT_EQ(viewerFrozen(), QStringLiteral("1101"));
    EXPECT_EQ(owner.log, (QStringList{"frozen 11010", "all"}));
    owner.log.clear();
    // Layer 2 is marked frozen here on purpose. Thawing clears the listed layers 0, 1 and 3 and
    // leaves that character, although the viewer does not have the layer frozen.
    owner.frozen = QStringLiteral("11110");
    panel.sbThaw->click();
    EXPECT_EQ(viewerFrozen(), QStringLiteral("0000"));
    EXPECT_EQ(owner.frozen, QStringLiteral("00100")); // Empty is not listed: its character stays
    // Doors was thawed just before, so showing all reaches each listed layer again.
    panel.sbShow->click();
    EXPECT_EQ(viewerVisible(), QStringLiteral("1101"));
    panel.sbClosePanel->click();
    EXPECT_EQ(owner.log.last(), QStringLiteral("close"));
}

TEST_F(CadLayerPanel, OperationsByLayerNumberAndByList)
{
    build();
    QString s = QStringLiteral("11011");
    // These calls take a layer number, not a row, and update the string that is passed in. Layer 3
    // goes off: "11011" becomes "11001".
    panel.HideLayerCAD(&v, 3, s);
    EXPECT_EQ(s, QStringLiteral("11001"));
    EXPECT_EQ(viewerVisible(), QStringLiteral("1100"));
    EXPECT_EQ(panel.CellImage(panel.RowOfLayer(3), 1), imgBulbOff);
    EXPECT_EQ(panel.CellImage(panel.RowOfLayer(1), 1), imgBulbOn);
    EXPECT_EQ(panel.asgLayers->currentRow(), panel.RowOfLayer(3));
    // Layer 2 has no row while empty layers are hidden, so the call leaves the string alone.
    panel.HideLayerCAD(&v, 2, s); // not listed
    EXPECT_EQ(s, QStringLiteral("11001"));

    // Layers 0 and 3 are switched off and layer 1 stays on. Layer 3 was off already, so only the
    // first character changes: "11001" to "01001".
    panel.HideOtherLayersCAD(&v, 1, s);
    EXPECT_EQ(s, QStringLiteral("01001"));
    // Both layers are hidden already, so the string stays the same, yet the selection still ends
    // on the row of layer 0.
    panel.HideLayerListCAD(&v, {0, 3}, s);
    EXPECT_EQ(s, QStringLiteral("01001"));
    EXPECT_EQ(panel.asgLayers->currentRow(), panel.RowOfLayer(0));
    // Showing a list means showing just that list: layers 0 and 3 come on and layer 1, visible
    // until now, goes off. "01001" becomes "10011".
    panel.ShowLayerListCAD(&v, {0, 3}, s);
    EXPECT_EQ(s, QStringLiteral("10011"));
    EXPECT_EQ(viewerVisible(), QStringLiteral("1001"));

    QString f;
    // An empty frozen string is padded with '0', the opposite of the visibility string, so layers
    // that are not mentioned count as thawed.
    panel.FreezeLayerCAD(&v, 3, f);
    EXPECT_EQ(f, QStringLiteral("00010"));
    // Layers 0 and 1 are added. Layer 3 keeps the '1' from the call before, and Empty is not
    // listed: "11010".
    panel.FreezeOtherLayersCAD(&v, 3, f);
    EXPECT_EQ(f, QStringLiteral("11010"));

    // The list forms report the frozen string; the visibility string stays.
    owner.frozen.clear();
    owner.log.clear();
    v.FreezeLayers(QString());
    const QString vis = s;
    // The string argument is the visibility string here. The frozen string is fetched from the
    // owner and handed back through its events: empty, padded to "00000", then layers 0 and 3 set.
    panel.FreezeLayerListCAD(&v, {0, 3}, s);
    EXPECT_EQ(s, vis);
    EXPECT_EQ(viewerFrozen(), QStringLiteral("1001"));
    EXPECT_EQ(owner.log, (QStringList{"frozen 10010"}));
    // Like the show list, this leaves only the named layers thawed: layer 0 thaws, layer 1 is
    // frozen although nobody named it, and layer 3 stays frozen. "10010" becomes "01010".
    panel.ThawLayerListCAD(&v, {0}, s);
    EXPECT_EQ(viewerFrozen(), QStringLiteral("0101"));
    EXPECT_EQ(owner.frozen, QStringLiteral("01010"));
    EXPECT_EQ(s, vis);
}

TEST_F(CadLayerPanel, HelpModeOnlyAsksForHelp)
{
    build();
    const QString before = viewerVisible();
    // The help cursor is the switch for help mode: while it is set, buttons, grid and captions ask
    // for help in place of their normal action.
    platform::setScreenCursor(platform::crHelp);
    owner.log.clear();
    panel.sbHide->click();
    panel.sbFreeze->click();
    panel.sbClosePanel->click();
    panel.GridClick(0, TQMRLayerPanel_II::colVisible);
    sendMouse(panel.Label1, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    sendMouse(panel.pnlCaption, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    // The cursor is shared by the whole screen, so it is set back before the checks and does not
    // leak into later tests.
    platform::setScreenCursor(platform::crDefault);
    // Six actions, six requests. A "none", "close" or "click" entry would mean that an action ran
    // as well.
    EXPECT_EQ(owner.log, (QStringList{"help", "help", "help", "help", "help", "help"}));
    EXPECT_EQ(viewerVisible(), before);
}

TEST_F(CadLayerPanel, TheDialogsOkTakesItsStringsAndCancelRestoresVisibilityAndFrozenStates)
{
    QTemporaryDir dir;
    panel.setINIFile(dir.filePath("settings.ini"));
    panel.setINISection(QStringLiteral("Layers Dialog"));
    build();
    owner.frozen = QStringLiteral("00000");
    const int walls = panel.RowOfLayer(1);
    // The hook takes the place of the modal run and returns the dialog's result. The grid is
    // filled by hand here; in the real modal run it fills without that call.
    panel.RunDialog = [&](TfrmAdvLayers_II& d) {
        d.FillGrid();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Layers"));
        EXPECT_EQ(d.asgLayers->rowCount(), 3);
        EXPECT_TRUE(d.IsCAD());
        d.GridClick(d.RowOfLayer(1), 1); // hide Walls
        d.GridClick(d.RowOfLayer(3), 2); // freeze Doors
        return int(mrOk);
    };
    owner.log.clear();
    // The owner hears nothing of the single clicks inside the dialog. After OK it gets each string
    // once, visibility first, and the panel's own rows follow.
    panel.ShowDialog();
    EXPECT_EQ(viewerVisible(), QStringLiteral("1001"));
    EXPECT_EQ(viewerFrozen(), QStringLiteral("0001"));
    EXPECT_EQ(owner.log, (QStringList{"visible 10011", "frozen 00010"}));
    EXPECT_EQ(panel.CellImage(walls, 1), imgBulbOff);
    EXPECT_EQ(panel.CellImage(panel.RowOfLayer(3), 2), imgFrozen);

    // Starts from the state the first run left: Walls hidden, Doors frozen. Each step changes the
    // viewer, so Cancel has both visibility and frozen states to put back.
    panel.RunDialog = [&](TfrmAdvLayers_II& d) {
        d.FillGrid();
        d.ShowAll(true);   // Doors is frozen and stays
        d.FreezeAll(false);
        d.GridClick(d.RowOfLayer(0), 1);
        return int(mrCancel);
    };
    owner.log.clear();
    panel.ShowDialog();
    EXPECT_EQ(viewerVisible(), QStringLiteral("1001"));
    EXPECT_EQ(viewerFrozen(), QStringLiteral("0001"));
    EXPECT_TRUE(owner.log.isEmpty());
    EXPECT_EQ(panel.CellImage(walls, 1), imgBulbOff);
}

TEST_F(CadLayerPanel, TheDialogRunsModallyAndKeepsItsPlace)
{
    QTemporaryDir dir;
    panel.setINIFile(dir.filePath("settings.ini"));
    panel.setINISection(QStringLiteral("Layers Dialog"));
    build();
    // Queued before ShowDialog, which blocks until the dialog closes. The timer fires inside the
    // dialog's own event loop, where the dialog is the active modal widget and OK can be clicked.
    QTimer::singleShot(0, &panel, [] {
        auto* d = qobject_cast<TfrmAdvLayers_II*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->asgLayers->rowCount(), 3);
        EXPECT_TRUE(d->btnFreeze->isVisibleTo(d));
        d->btnOK->click();
    });
    panel.ShowDialog();
    // The file was not there before, so the section and the width in it come from closing the
    // dialog.
    QFile ini(dir.filePath("settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Layers Dialog]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Width=")));
}

TEST_F(CadLayerPanel, StylesAndTheButtonStrip)
{
    panel.SetComponentStyle(tsOffice2016Black);
    EXPECT_EQ(panel.Label1->FontColor(), TColor(0xA6A6A6));
    panel.SetComponentStyle(tsOffice2016White);
    EXPECT_EQ(panel.Label1->FontColor(), TColor(0x505050));
    // Pairs of given style and resulting grid style. Styles 1 and 2 change places, while values
    // past the known range, such as 27 and 200, fall back to 20.
    const std::pair<int, int> styles[] = {{0, 0}, {1, 2}, {2, 1}, {5, 5}, {20, 20}, {26, 26}, {27, 20}, {200, 20}};
    for (auto [given, grid] : styles) {
        panel.SetStyle(TAdvQMRStyle(given));
        EXPECT_EQ(panel.GridStyle(), grid) << given;
    }
    EXPECT_EQ(panel.DebugInfo(), QString());
    EXPECT_EQ(panel.ilLayers.Count(), 5);
    EXPECT_FALSE(panel.ilLayers.Image(imgBulbOn).isNull());

    build();
    panel.pnlButtons->resize(200, panel.pnlButtons->height());
    // h = 20: g = min((200 - 88) / 5, 4) = 4; Show ends 4 left of the middle.
    EXPECT_EQ(panel.sbShow->x(), 100 - 22 - 4);
    // With buttons 22 wide the strip reads Hide at 48, Show at 74, Freeze at 104 and Thaw at 130,
    // so Hide lies left of Show.
    EXPECT_EQ(panel.sbHide->x(), panel.sbShow->x() - 4 - 22);
    EXPECT_EQ(panel.sbFreeze->x(), 100 + 4);
    EXPECT_EQ(panel.sbThaw->x(), panel.sbFreeze->x() + 22 + 4);
    EXPECT_EQ(panel.sbShow->toolTip(), QStringLiteral("Show All Layers"));
}

// --- PDF --------------------------------------------------------------------------------------------

namespace {

// A 200 x 100 point page: "Red" and "Blue" each stroke a line; "Unused" has
// no content.
QByteArray threeLayerPdf()
{
    PdfBuilder b;
    int a = b.Add("<< /Type /OCG /Name (Red) >>");
    int c = b.Add("<< /Type /OCG /Name (Blue) >>");
    int u = b.Add("<< /Type /OCG /Name (Unused) >>");
    const QByteArray refs = PdfBuilder::Ref(a) + " " + PdfBuilder::Ref(c) + " " + PdfBuilder::Ref(u);
    // The tags /a and /b lead to the layers through the /Properties resource. PDF counts y from
    // the bottom, so Red at y = 20 lies 80 pixels from the top of the 100 point page, and Blue at
    // 20.
    int content = b.AddStream("/OC /a BDC 1 0 0 RG 4 w 20 20 m 180 20 l S EMC "
                              "/OC /b BDC 0 0 1 RG 4 w 20 80 m 180 80 l S EMC");
    return b.Pages({"/Contents " + PdfBuilder::Ref(content) + " /Resources << /Properties << /a " + PdfBuilder::Ref(a) +
                    " /b " + PdfBuilder::Ref(c) + " /u " + PdfBuilder::Ref(u) + " >> >>"},
                   "/MediaBox [0 0 200 100]",
                   "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs + "] >> >>");
}

struct PdfLayerPanel : ::testing::Test {
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1920, 1080, 1.0}};
    platform::ScopedManualTimers timers;
    TQMRPDFLibrary library;
    TQMRVectorImage image;
    TQMRAdvVectorViewer v;
    TQMRLayerPanel_II panel;
    Owner owner;

    void SetUp() override
    {
        image.setQuickPDF(&library);
        QBuffer buffer;
        buffer.setData(threeLayerPdf());
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(image.LoadPDFStream(buffer, 1));
        image.setPage(1);
        // At 72 dpi one point is one pixel, which the pixel position tested in redShown depends
        // on.
        image.UpdateDPI(72, 72);
        ASSERT_TRUE(image.QuickPDFToBitmap(true, true));
        v.resize(420, 300);
        v.setViewerType(tv_Vector);
        v.setLEADImage(&image);
        owner.attach(panel);
        panel.setPage(1);
    }
    // Red's line (y = 80 px from the top at 72 dpi) drawn on the page?
    bool redShown() { return qRed(image.BitmapHdl().Image.pixel(100, 80)) > 200 && qBlue(image.BitmapHdl().Image.pixel(100, 80)) < 100; }
    // The viewer knows PDF layers by this item number, while strings, rows and lists use the
    // layer's index, which starts at 1.
    int red() { return image.GetPDFOCGItemID(1); }
};

} // namespace

TEST_F(PdfLayerPanel, ListsThePageLayersWithEntitiesAndAppliesTheStringInOneRender)
{
    QString s = QStringLiteral("x0"); // Red hidden; index 0 is never read
    owner.log.clear();
    const int before = image.RenderCount();
    panel.HandlePDFLayers(&v, s, false);
    EXPECT_EQ(image.RenderCount() - before, 1);
    // Index 1 (Red) keeps '0'; 2 and 3 are padded with '1'. Unlike Empty in the CAD drawing, the
    // unlisted layer Unused keeps its '1'.
    EXPECT_EQ(s, QStringLiteral("x011"));
    QStringList names;
    for (int r = 0; r < panel.asgLayers->rowCount(); ++r)
        names << panel.asgLayers->item(r, panel.NameColumn())->text();
    EXPECT_EQ(names, (QStringList{"Blue", "Red"}));
    EXPECT_EQ(panel.asgLayers->columnCount(), 3);
    EXPECT_FALSE(panel.sbFreeze->isVisibleTo(&panel));
    EXPECT_EQ(panel.RowEntry(panel.RowOfLayer(1)), (TOCGArrayEntry{red(), 1}));
    EXPECT_FALSE(v.getLayerVisible(red()));
    EXPECT_FALSE(redShown());
    EXPECT_FALSE(v.PDFPaintInhibit());
    EXPECT_EQ(owner.log, (QStringList{"snap"}));
    EXPECT_FALSE(v.SnapMatrixValid());

    // Nothing to change and no show: no render, no snap notice.
    owner.log.clear();
    // The string matches the page now, so the same call again must cost nothing.
    const int again = image.RenderCount();
    panel.HandlePDFLayers(&v, s, false);
    EXPECT_EQ(image.RenderCount(), again);
    EXPECT_TRUE(owner.log.isEmpty());

    // HideEmptyLayers is left alone while a PDF viewer is attached.
    panel.setHideEmptyLayers(false);
    EXPECT_TRUE(panel.HideEmptyLayers());
}

TEST_F(PdfLayerPanel, ClicksButtonsAndListsRenderOncePerChangeAndReport)
{
    QString s;
    panel.HandlePDFLayers(&v, s, false);
    ASSERT_TRUE(redShown());
    owner.visible = s;
    owner.log.clear();
    // The matrix has to be valid before the click, or finding it invalid afterwards would prove
    // nothing.
    v.BuildSnapMatrix();
    int before = image.RenderCount();
    panel.GridClick(panel.RowOfLayer(1), TQMRLayerPanel_II::colVisible);
    EXPECT_EQ(image.RenderCount() - before, 1);
    EXPECT_FALSE(redShown());
    EXPECT_FALSE(v.SnapMatrixValid());
    // The snap notice comes first, during the change itself; the new string and the click follow
    // once the layer is switched.
    EXPECT_EQ(owner.log, (QStringList{"snap", "visible 1011", "click 1 0"}));

    before = image.RenderCount();
    panel.sbShow->click();
    EXPECT_EQ(image.RenderCount() - before, 1);
    EXPECT_EQ(owner.visible, QStringLiteral("1111"));
    EXPECT_TRUE(redShown());

    QString t = owner.visible;
    // Two layers change but the page is rendered once, because painting is held back until the
    // list is done.
    before = image.RenderCount();
    panel.HideLayerListPDF(&v, {1, 2}, t);
    EXPECT_EQ(image.RenderCount() - before, 1);
    EXPECT_EQ(t, QStringLiteral("1001"));
    panel.ShowLayerListPDF(&v, {2}, t);
    EXPECT_EQ(t, QStringLiteral("1011"));
    // The named layer is switched on as well as the others off: in "1011" Red was hidden, and the
    // result is "1101". Unused is not listed and keeps its '1'.
    panel.HideOtherLayersPDF(&v, 1, t);
    EXPECT_EQ(t, QStringLiteral("1101"));
    panel.HideLayerPDF(&v, 1, t);
    EXPECT_EQ(t, QStringLiteral("1001"));
    EXPECT_FALSE(v.PDFPaintInhibit());
}

TEST_F(PdfLayerPanel, BracketsAndTheCursorAreRestoredWhenAnOwnersEventRaises)
{
    QString s;
    panel.HandlePDFLayers(&v, s, false);
    // Raises from inside the change, while painting is held back, so the call is left by an
    // exception.
    panel.OnInvalidateSnapMatrix = [](TObject*) { throw std::runtime_error("owner failed"); };
    EXPECT_THROW(panel.UpdatePDFLayers(&v, s, true, false), std::runtime_error);
    EXPECT_FALSE(v.PDFPaintInhibit());
    EXPECT_EQ(platform::ScreenCursor(), platform::crDefault);
    // The change itself is not undone: Red is hidden on the rendered page although the call
    // failed.
    EXPECT_FALSE(redShown());
}

TEST_F(PdfLayerPanel, TheDialogHidesAPdfLayerAndCancelBringsItBack)
{
    QString s;
    panel.HandlePDFLayers(&v, s, false);
    owner.visible = s;
    panel.RunDialog = [&](TfrmAdvLayers_II& d) {
        d.FillGrid();
        EXPECT_FALSE(d.IsCAD());
        EXPECT_EQ(d.asgLayers->columnCount(), 3);
        // A click in the dialog acts on the page at once, before OK, so Cancel has to render Red
        // again.
        d.GridClick(d.RowOfLayer(1), 1);
        EXPECT_FALSE(redShown());
        EXPECT_EQ(d.LayersVisible(), QStringLiteral("1011"));
        return int(mrCancel);
    };
    panel.ShowDialog();
    EXPECT_TRUE(redShown());
    // The dialog worked on a string of its own, "1011", and the owner's string was never touched.
    EXPECT_EQ(owner.visible, QStringLiteral("1111"));
}
