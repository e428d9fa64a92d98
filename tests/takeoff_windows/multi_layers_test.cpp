// The layer panel and the layer-selection popup of the multi-drawing window:
// filled from a DXF's layers and a PDF page's optional content, every popup
// item changing the entry's layer strings.
#include "multi_support.h"

#include "drawings/cad_viewer_fixture.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/layers_dialog.h"
#include "drawings/ui/xrefs_dialog.h"

#include <QFile>
#include <QMenu>

namespace {

// Writes the sample plan to disk, but a test must still call openDxf() before it uses entry(),
// visible() or frozen(). The layer strings hold one character per layer at the layer's number: 0
// is "0", 1 is "Walls", 2 is "Empty" and 3 is "Doors". So "1101" in the visible string means that
// only "Empty" is hidden.
struct LayersFixture : MultiFixture {
    QString dxf;
    // The QFile is local, so leaving the constructor closes and flushes it before openDxf() reads
    // the drawing.
    LayersFixture()
    {
        dxf = dir.filePath(QStringLiteral("plan.dxf"));
        QFile f(dxf);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cadfixture::planDxf());
    }
    // The callback closes the window if it is running, so that the open call can return without a
    // user. Tests assert the result, because the later checks mean nothing without an open
    // drawing.
    bool openDxf()
    {
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        return iface->Digitize_OpenDrawingFile(dxf, 1, false);
    }
    TQMRDrawingListOS& entry() { return *window().QMRDrawListOS1->DrawingListOS(); }
    // The characters of the layers "0", "Walls", "Empty", "Doors".
    QString visible() { return entry().LayersVisible().left(4); }
    // Here '1' means frozen, while in visible() it means shown. Both strings are cut to four
    // characters, so only the plan's own layers are compared.
    QString frozen() { return entry().LayersFrozen().left(4); }
    // Commands that work on all layers or on the display list take no layer; -1 stands for "none
    // selected".
    void run(TSelectLayerCommand c, int layer = -1) { window().SelectLayerCommand(c, layer); }
};

} // namespace

TEST_F(LayersFixture, PanelFilledFromTheDxfLayers)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    EXPECT_EQ(w.LayerPanel->Viewer(), w.DXFViewer);
    // "Empty" holds no entities and empty layers are hidden.
    EXPECT_EQ(w.LayerPanel->asgLayers->rowCount(), 3);
    // The panel hides the empty layer.
    EXPECT_EQ(visible(), QStringLiteral("1101"));
    // isVisibleTo() asks whether the panel would show if the window did, so the check holds even
    // when the window itself is not on screen.
    EXPECT_FALSE(w.LayerPanel->isVisibleTo(&w)) << "no takeoff runs";
}

TEST_F(LayersFixture, PopupItemsChangeTheStringsExactly)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();

    // The panel works on the layers it lists: "Empty" (2) stays hidden.
    run(slHideLayer, 1);
    EXPECT_EQ(visible(), QStringLiteral("1001"));
    EXPECT_FALSE(w.DXFViewer->getLayerVisible(1));
    run(slShowAll);
    EXPECT_EQ(visible(), QStringLiteral("1101"));
    EXPECT_TRUE(w.DXFViewer->getLayerVisible(1));
    // The others are hidden and the given layer stays: "1101" loses layers 0 and 1 and ends as
    // "0001".
    run(slHideOtherLayers, 3);
    EXPECT_EQ(visible(), QStringLiteral("0001"));
    run(slShowAll);

    run(slFreezeLayer, 1);
    EXPECT_EQ(frozen(), QStringLiteral("0100"));
    run(slFreezeOtherLayers, 3);
    // Layer 1 was already frozen and layer 0 joins it. "Empty" is not listed by the panel, so its
    // character stays 0 and the result is "1100", not "1110".
    EXPECT_EQ(frozen(), QStringLiteral("1100"));
    run(slThawAllLayers);
    EXPECT_EQ(frozen(), QStringLiteral("0000"));

    // Without a layer (no entity selected) nothing happens.
    run(slHideLayer, -1);
    run(slAddToDisplayList, -1);
    EXPECT_EQ(visible(), QStringLiteral("1101"));
    EXPECT_TRUE(w.LayerDisplayList().empty());

    run(slAddToDisplayList, 1);
    run(slAddToDisplayList, 3);
    // The display list keeps layer numbers in the order they were added.
    EXPECT_EQ(w.LayerDisplayList(), (std::vector<int>{1, 3}));
    run(slHideDisplayList);
    EXPECT_EQ(visible(), QStringLiteral("1000"));
    // Showing the display list is exclusive: layers 1 and 3 come on and layer 0, visible until
    // now, goes off. "1000" becomes "0101".
    run(slShowDisplayList);
    EXPECT_EQ(visible(), QStringLiteral("0101"));

    // The display list's freeze and thaw work on the frozen string and leave
    // the visibility alone.
    run(slFreezeDisplayList);
    EXPECT_EQ(frozen(), QStringLiteral("0101"));
    EXPECT_EQ(visible(), QStringLiteral("0101"));
    run(slThawAllLayers);
    // Thawing the display list is exclusive too. After Thaw All the string is "0000"; this step
    // leaves 1 and 3 thawed and freezes the other listed layer, which gives "1000".
    run(slThawDisplayList);
    EXPECT_EQ(frozen(), QStringLiteral("1000"));
    EXPECT_EQ(visible(), QStringLiteral("0101"));
    // The viewer has to agree with the entry's string, since both carry the frozen state.
    EXPECT_TRUE(w.DXFViewer->getIsFrozen(0));
    EXPECT_FALSE(w.DXFViewer->getIsFrozen(1));

    run(slClearDisplayList);
    EXPECT_TRUE(w.LayerDisplayList().empty());
}

TEST_F(LayersFixture, PopupEnablesItemsBySelectionAndList)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    // The popup handler works out the item states when it is called, so it has to run again after
    // every change to the display list. In this first call no layer is selected and the list is
    // empty.
    w.apmSelectLayerPopup();
    for (TSelectLayerCommand c : {slHideLayer, slHideOtherLayers, slAddToDisplayList, slFreezeLayer,
                                  slClearDisplayList, slShowDisplayList, slFreezeDisplayList})
        EXPECT_FALSE(w.apmSelectLayerItems[c]->isEnabled()) << w.apmSelectLayerItems[c]->text().toStdString();
    // Visibility is separate from enabling: the freeze items are shown for a CAD drawing even
    // while some of them are disabled.
    for (TSelectLayerCommand c : {slFreezeDisplayList, slFreezeOtherLayers, slFreezeLayer, slThawDisplayList,
                                  slThawAllLayers})
        EXPECT_TRUE(w.apmSelectLayerItems[c]->isVisible()) << "CAD drawings freeze";
    // Layer 2 is hidden by the panel, yet one entry of any kind is enough to enable the
    // display-list items.
    run(slAddToDisplayList, 2);
    w.apmSelectLayerPopup();
    for (TSelectLayerCommand c : {slClearDisplayList, slShowDisplayList, slHideDisplayList, slThawDisplayList,
                                  slFreezeDisplayList})
        EXPECT_TRUE(w.apmSelectLayerItems[c]->isEnabled()) << w.apmSelectLayerItems[c]->text().toStdString();
    EXPECT_EQ(w.apmSelectLayerItems[slCancel]->text(), QStringLiteral("Cancel"));
}

TEST_F(LayersFixture, LayerSelectionGivesTheEntityStateBack)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    TQMRAdvDXFViewer& v = *w.DXFViewer;
    ASSERT_TRUE(v.EntitySnap());
    ASSERT_FALSE(v.SelectEntityEnable());
    // Kept so that the end of the mode can be compared with the value before it, whatever that
    // was.
    const int mode = v.SelectEntity();

    // The handler reads the checked state to tell start from stop, and setChecked() does not emit
    // triggered(), so the test sets the state first and then calls the handler itself.
    w.actSelectLayers->setChecked(true);
    w.actSelectLayersExecute();
    EXPECT_TRUE(v.SelectEntityEnable());
    EXPECT_FALSE(v.EntitySnap());
    EXPECT_EQ(v.SelectEntity(), 3);
    EXPECT_EQ(w.TabletAction(), taSelectLayer);
    // Gives the restart below an entry to clear; without it the empty-list check would pass for
    // nothing.
    run(slAddToDisplayList, 1);

    // Cancel leaves the mode.
    run(slCancel);
    EXPECT_FALSE(w.actSelectLayers->isChecked());
    EXPECT_TRUE(v.EntitySnap());
    EXPECT_FALSE(v.SelectEntityEnable());
    EXPECT_EQ(v.SelectEntity(), mode);
    EXPECT_EQ(w.TabletAction(), taNone);

    // A new start empties the display list.
    w.actSelectLayers->setChecked(true);
    w.actSelectLayersExecute();
    EXPECT_TRUE(w.LayerDisplayList().empty());
    w.actSelectLayers->setChecked(false);
    w.actSelectLayersExecute();
}

TEST_F(LayersFixture, LayersDialogHideEmptyAndLayerList)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    ASSERT_NE(w.actHideEmpty, nullptr);

    // Layers... runs the panel's dialog with its own settings section.
    QString section, ini;
    bool useIni = false;
    int runs = 0;
    // Takes the place of the modal run: it notes the dialog's settings and answers Cancel, so no
    // window waits for input.
    w.LayerPanel->RunDialog = [&](TfrmAdvLayers_II& d) {
        ++runs;
        section = d.INISection();
        ini = d.INIFile();
        useIni = d.UseINI();
        return int(mrCancel);
    };
    // A disabled QAction ignores trigger(), so the item is enabled first.
    w.actLayers->setEnabled(true);
    w.actLayers->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(section, QStringLiteral("Layers Dialog"));
    EXPECT_EQ(ini, w.INIFile());
    EXPECT_TRUE(useIni);
    EXPECT_EQ(w.actLayers->text(), QStringLiteral("Layers..."));

    // Hide Empty inverts the panel's choice; the empty layer "Empty" is
    // listed while it is off.
    EXPECT_TRUE(w.actHideEmpty->isChecked());
    EXPECT_EQ(w.LayerPanel->asgLayers->rowCount(), 3);
    w.actHideEmpty->trigger();
    EXPECT_FALSE(w.actHideEmpty->isChecked());
    EXPECT_FALSE(w.LayerPanel->HideEmptyLayers());
    EXPECT_FALSE(iface->HideEmptyLayers());
    EXPECT_EQ(w.LayerPanel->asgLayers->rowCount(), 4);
    // The setting travels both ways: a change made through the component also updates the menu
    // item and refills the panel, from four rows back to three.
    iface->setHideEmptyLayers(true);
    EXPECT_TRUE(w.actHideEmpty->isChecked());
    EXPECT_EQ(w.LayerPanel->asgLayers->rowCount(), 3);

    // Layer List: Layers... only while the panel is not listed beside the drawing.
    w.actLayerList->setEnabled(true);
    w.actLayerList->setChecked(true);
    // trigger() flips a checkable item, so starting from checked the first call unchecks it and
    // the second checks it again.
    w.actLayerList->trigger();
    EXPECT_FALSE(w.actLayerList->isChecked());
    EXPECT_TRUE(w.actLayers->isEnabled());
    w.actLayerList->trigger();
    EXPECT_FALSE(w.actLayers->isEnabled());
}

TEST_F(LayersFixture, ExternalReferencesDialog)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    QString caption;
    int help = 0;
    const TXRefCollection* refs = nullptr;
    bool useIni = false;
    // The click below blocks in the dialog's modal loop, so a timer that fires inside that loop
    // has to find the dialog, read it and close it. It must be started before the click.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Tdlg_XRefs*>(t); d && d->isVisible()) {
                caption = d->windowTitle();
                help = d->HelpContext();
                refs = d->XRefCollection();
                useIni = d->UseINI();
                d->setModalResult(mrOk);
            }
    });
    answer.start(5);
    w.mnuCADExternalReferencesClick();
    EXPECT_EQ(caption, QStringLiteral("External References"));
    EXPECT_EQ(help, 7130);
    // The pointer is only compared, never followed, as the dialog may be gone by now. Equality
    // shows that the dialog works on the viewer's own collection and not on a copy.
    EXPECT_EQ(refs, &w.DXFViewer->ExternalReferences());
    EXPECT_TRUE(useIni);
}
