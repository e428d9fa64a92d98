// Styles and colours: style mode (menu, tree combo, palette) and simple mode
// (colour, point, line, width and fill controls), their guards, the menus
// and the selection-colour swatch.
#include "dig_ctrl_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/fill_style_dialog.h"
#include "takeoff_model/ui/style_set_editor.h"
#include "takeoff_model/ui/style_legend.h"
#include "takeoff_model/ui/style_palette.h"
#include "takeoff_model/ui/style_sets.h"

#include <QPainter>
#include <QSignalBlocker>

namespace {

struct Styles : WindowFixture {
    // Fills the style set with a known list and rebuilds the window from it. An entry in brackets
    // starts a group and the indented entries after it are its styles. The sixth number of a style
    // is its index, so Exterior is 8 and Marker is 9, the numbers the tests select by.
    void loadStyles()
    {
        auto* set = w->StyleSetControl();
        set->SetList()->Clear();
        for (const char* line : {"[Default]=0", "  Default=0,0,0,1,2,1", "[Walls]=7", "  Exterior=255,2,1,2,3,8,4,",
                                 "  Marker=16711680,12,1,2,5,9,4,AB"})
            set->SetList()->Add(QString::fromUtf8(line));
        // The combo's tree and the styles menu are rebuilt here; the tests look up nodes and
        // actions only after this call.
        w->ReloadStyles();
    }
};

TEST_F(Styles, AStyleIsSelectedInTheComboAndPalette)
{
    w->useStyles = true;
    loadStyles();
    // An index that no style has returns false and leaves no node selected.
    EXPECT_FALSE(w->SelectStyleIndex(42));
    EXPECT_EQ(w->SelectedStyleNode(), nullptr);
    ASSERT_TRUE(w->SelectStyleIndex(9));
    ASSERT_NE(w->SelectedStyleNode(), nullptr);
    EXPECT_EQ(w->SelectedStyleNode()->text(), QStringLiteral("Marker"));
    EXPECT_EQ(w->StylePalette->SelectedStyle(), 9);
    // SelectStyleIndex moves the combo and the palette. This step takes the combo's choice over
    // into the style set and shows the preview.
    w->SelectStyleFromCombo();
    EXPECT_TRUE(w->StylePreviewVisible());
    EXPECT_EQ(w->StyleSetControl()->StyleIndex(), 9);
    w->ShowStyleName();
    EXPECT_EQ(w->sbInfo[1]->text(), w->StyleSetControl()->StyleName());
    // The name panel depends on the mode: in simple mode ShowStyleName empties it, although a
    // style is still selected.
    w->useStyles = false;
    w->ShowStyleName();
    EXPECT_TRUE(w->sbInfo[1]->text().isEmpty());
}

TEST_F(Styles, ChoosingAStyleInTheMenuSelectsItsComboNode)
{
    w->useStyles = true;
    loadStyles();
    QAction* exterior = nullptr;
    // Styles sit in submenus, so the search calls itself for each one. It is a std::function
    // because a plain lambda cannot refer to itself by name.
    std::function<void(QMenu*)> find = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->text() == QStringLiteral("Exterior"))
                exterior = a;
            if (a->menu())
                find(a->menu());
        }
    };
    find(w->mnuStyles);
    ASSERT_NE(exterior, nullptr);
    // Triggering the action goes the way a user's click does, and both the style set and the combo
    // must follow it to style 8.
    exterior->trigger();
    EXPECT_EQ(w->StyleSetControl()->StyleIndex(), 8);
    ASSERT_NE(w->SelectedStyleNode(), nullptr);
    EXPECT_EQ(w->SelectedStyleNode()->StyleIndex(), 8);
    // The legend item stays the menu's last item.
    EXPECT_EQ(w->mnuStyles->actions().last(), w->mnuStyleLegend);
}

// The controls and the draw list are linked both ways. Loading fills the controls from the draw
// list without echoing back, an edit in a control goes to the draw list, and each of the two flags
// stops that.
TEST_F(Styles, SimpleModeWritesBackUnlessLoadingOrBusy)
{
    dl.setLineColor(0x0000FF);
    dl.setLineWidth(3);
    dl.setLineStyle(platform::psDot);
    w->LoadStyleControls(); // loading writes nothing back
    EXPECT_EQ(dl.LineColor(), 0x0000FFu);
    EXPECT_EQ(dl.LineWidth(), 3);
    EXPECT_EQ(w->seWidth->value(), 3);
    // The combo's rows follow the order of the pen styles, solid first, so psDot is row 2.
    EXPECT_EQ(w->cmbLineStyle->currentIndex(), 2);
    EXPECT_EQ(w->cmbLineStyle->itemText(4), QStringLiteral("Dash Dot Dot"));
    EXPECT_EQ(w->FillStyleDisplay1->FillColor(), 0x0000FFu);

    // Changing the spin box itself, not calling ChangeLineWidth, also tests the signal connection.
    w->seWidth->setValue(5);
    EXPECT_EQ(dl.LineWidth(), 5);
    w->ChangeLineColor(0x00FF00);
    EXPECT_EQ(dl.LineColor(), 0x00FF00u);
    EXPECT_EQ(w->FillStyleDisplay1->FillColor(), 0x00FF00u); // the swatch follows
    // While this flag is set the change methods return without effect, so colour and width keep
    // the 0x00FF00 and 5 from the edits above.
    w->fInhibitChanges = true;
    w->ChangeLineColor(0x112233);
    w->ChangeLineWidth(9);
    w->fInhibitChanges = false;
    EXPECT_EQ(dl.LineColor(), 0x00FF00u);
    EXPECT_EQ(dl.LineWidth(), 5);
    // The busy flag guards in the same way, tested here on the point and fill styles.
    w->fbtnBusy = true;
    w->ChangePointStyle(4);
    w->ChangeFillStyle(7);
    w->fbtnBusy = false;
    EXPECT_NE(dl.PointStyle(), 4);
    EXPECT_NE(dl.FillStyle(), 7);
    // With both flags cleared the same value 4 is accepted, so the refusal above came from the
    // flag and not from the value.
    w->cmbPointStyle->setCurrentIndex(4);
    EXPECT_EQ(dl.PointStyle(), 4);
}

// The check marks are brought up to date when a menu opens, not when the draw list changes, so the
// popup method is called before the marks are read. The expected texts include the "&" of the
// keyboard shortcut.
TEST_F(Styles, LineAndPointStyleMenus)
{
    dl.setLineStyle(platform::psDashDot);
    w->LineStyleMenuPopup();
    QStringList checked;
    for (QAction* a : w->mnuLineStyle->actions())
        if (a->isChecked())
            checked << a->text();
    EXPECT_EQ(checked, QStringList{"Da&sh Dot"});
    // Item 1 is psDash. A menu choice has to reach the combo as well as the draw list, or the two
    // would show different styles.
    w->LineStyleMenuClick(1);
    EXPECT_EQ(dl.LineStyle(), platform::psDash);
    EXPECT_EQ(w->cmbLineStyle->currentIndex(), 1);

    dl.setPointStyle(static_cast<TKXPointStyle>(2));
    w->PointStyleMenuPopup();
    checked.clear();
    for (QAction* a : w->mnuPointStyle->actions())
        if (a->isChecked())
            checked << a->text();
    EXPECT_EQ(checked, QStringList{"&Square"});
    // The square's mark from the previous popup must go, even though no other item takes its
    // place.
    dl.setPointStyle(static_cast<TKXPointStyle>(7)); // no item for it
    w->PointStyleMenuPopup();
    for (QAction* a : w->mnuPointStyle->actions())
        EXPECT_FALSE(a->isChecked());
}

TEST_F(Styles, OptionsMenuFollowsTheFunction)
{
    // The options are checked while a function runs, because the popup enables its items according
    // to the active one: scaling uses no fill or line style, counting does. A submenu is enabled
    // or disabled through its menuAction.
    run(taScale, [](TestTakeoffWindow& win) {
        win.OptionsMenuPopup();
        EXPECT_FALSE(win.mnuFillStyle->isEnabled());
        EXPECT_FALSE(win.mnuLineStyle->menuAction()->isEnabled());
    });
    run(taCount, [](TestTakeoffWindow& win) {
        win.OptionsMenuPopup();
        EXPECT_TRUE(win.mnuFillStyle->isEnabled());
        EXPECT_TRUE(win.mnuPointStyle->menuAction()->isEnabled());
        EXPECT_TRUE(win.mnuEditShortcuts->isEnabled());
    });
}

TEST_F(Styles, FillStyleDialogSetsTheFill)
{
    dl.setFillStyle(1);
    w->LoadStyleControls();
    // The handler is registered first because FillStyleMenuClick blocks until the dialog closes.
    // The dialog must open on the current pattern 1 and hand back the chosen 12.
    dialogtest::onModal([](QDialog* d) {
        auto* fill = qobject_cast<TdlgAdvFillStyle*>(d);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->FillPattern(), 1);
        fill->setFillPattern(12);
        d->accept();
    });
    w->FillStyleMenuClick();
    EXPECT_EQ(dl.FillStyle(), 12);
}

// Reads the middle of the 20 by 20 swatch, well away from its outline, so the result is the plain
// fill colour.
QColor iconCentre(const QIcon& icon)
{
    return icon.pixmap(20, 20).toImage().pixelColor(10, 10);
}

TEST_F(Styles, SelectionColourSwatch)
{
    // The item shows the draw list's colour from the start.
    const QColor start(dl.SelectionColor() & 0xFF, (dl.SelectionColor() >> 8) & 0xFF, (dl.SelectionColor() >> 16) & 0xFF);
    // A colour number holds red in its lowest byte, then green, then blue, which is how the
    // expected colour was taken apart. No setter has run yet, so the icon must have been made when
    // the window was set up.
    EXPECT_EQ(iconCentre(w->mnuSelectionColor->icon()), start);
    // The count is kept to show that a new swatch takes the place of the old image: an added one
    // would shift nothing visibly but let the list grow with each change.
    const int images = w->ilButtons.Count();
    ASSERT_GT(images, TfrmAdvDigCtrl_VB::SelectionColorImageIndex);

    w->setSelectionColor(0x0000FF); // red as a BGR number
    w->setSelectionColor(0xFF0000); // then blue: the image is replaced, never added
    EXPECT_EQ(dl.SelectionColor(), 0xFF0000u);
    EXPECT_EQ(w->ilButtons.Count(), images);
    const QImage swatch = w->ilButtons.Image(TfrmAdvDigCtrl_VB::SelectionColorImageIndex);
    ASSERT_EQ(swatch.size(), QSize(20, 20));
    EXPECT_EQ(swatch, w->SelectionColorImage());
    // 0xFF0000 has its high byte set, which is blue here, hence QColor(0, 0, 255) and not red.
    EXPECT_EQ(swatch.pixelColor(10, 10), QColor(0, 0, 255));
    EXPECT_NE(swatch.pixelColor(0, 0), QColor(0, 0, 255)); // outlined
    EXPECT_NE(swatch.pixelColor(19, 19), QColor(0, 0, 255));
    for (int y = 0; y < 20; ++y) // no pixel masked out
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(swatch.pixelColor(x, y).alpha(), 255) << x << "," << y;
    EXPECT_EQ(iconCentre(w->mnuSelectionColor->icon()), QColor(0, 0, 255));
}

TEST_F(Styles, GroupsAndStylesShowTheirImagesInTheComboAndMenu)
{
    // Image 0 stands for a group and image 1 for a style. They must differ, or the comparisons
    // below could not tell a mix-up.
    ASSERT_EQ(w->ilStyles.Count(), 2);
    EXPECT_EQ(w->ilStyles.Image(0).size(), QSize(16, 16));
    EXPECT_NE(w->ilStyles.Image(0), w->ilStyles.Image(1));
    w->useStyles = true;
    loadStyles();
    ASSERT_TRUE(w->SelectStyleIndex(9));
    const TStyleNode* style = w->SelectedStyleNode();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->parent(), nullptr); // the group "Walls"
    // QImage's comparison also looks at the pixel format, so the icon's picture is converted
    // before it is compared with the list's image.
    const auto image = [](const QIcon& icon) {
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(image(style->icon()), w->ilStyles.Image(1));
    EXPECT_EQ(image(style->parent()->icon()), w->ilStyles.Image(0));
    QAction* walls = nullptr;
    for (QAction* a : w->mnuStyles->actions())
        if (a->text() == QStringLiteral("Walls"))
            walls = a;
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(image(walls->icon()), w->ilStyles.Image(0));
}

// Opening the line-style list refills its five items and keeps the chosen
// one, without telling the draw list anything.
TEST_F(Styles, LineStyleListIsRefilledWhenItOpens)
{
    const QStringList five{QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                           QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")};
    // The list before opening, the row selected in it, and the row expected after the refill.
    struct Case {
        QStringList before;
        int index;
        int after;
    };
    // The row number is kept, not the text: "stale" at row 0 becomes "Solid" at row 0. With six
    // items and row 5 selected, the five new items have no such row, so the selection ends at -1.
    for (const Case& c : {Case{five, 3, 3}, Case{{QStringLiteral("stale")}, 0, 0},
                          Case{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                QStringLiteral("e"), QStringLiteral("f")}, 5, -1},
                          Case{{}, -1, -1}}) {
        SCOPED_TRACE(c.index);
        // psDot is row 2, which none of the cases selects, so a refill that wrote its row to the
        // draw list would change this value.
        dl.setLineStyle(platform::psDot);
        {
            // Preparing the combo would itself send index changes to the draw list. The blocker
            // stops them, and its block ends before the popup so that signals from the refill are
            // counted.
            const QSignalBlocker quiet(w->cmbLineStyle);
            w->cmbLineStyle->clear();
            w->cmbLineStyle->addItems(c.before);
            w->cmbLineStyle->setCurrentIndex(c.index);
        }
        int changes = 0;
        const auto counted = QObject::connect(w->cmbLineStyle, &QComboBox::currentIndexChanged, [&] { ++changes; });
        w->cmbLineStyle->showPopup();
        QStringList items;
        for (int i = 0; i < w->cmbLineStyle->count(); ++i)
            items << w->cmbLineStyle->itemText(i);
        EXPECT_EQ(items, five);
        EXPECT_EQ(w->cmbLineStyle->currentIndex(), c.after);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(dl.LineStyle(), platform::psDot);
        w->cmbLineStyle->hidePopup();
        // The counting lambda refers to a variable of this pass of the loop, so it must be
        // disconnected before that variable goes away.
        QObject::disconnect(counted);
    }
}

TEST_F(Styles, StyleLegendOpensAndClosesFromTheMenu)
{
    w->useStyles = true;
    loadStyles();
    w->StyleLegendClick();
    EXPECT_TRUE(w->ShowStyleLegend());
    EXPECT_TRUE(w->StyleLegendDlg->LegendVisible());
    EXPECT_EQ(w->mnuStyles->actions().last(), w->mnuStyleLegend);
    // The same click toggles the legend: the second one closes it, and the menu flag and the
    // dialog change together.
    w->StyleLegendClick();
    EXPECT_FALSE(w->ShowStyleLegend());
    EXPECT_FALSE(w->StyleLegendDlg->LegendVisible());
}

// Edit Styles: the style current after the editor, else the style selected
// in the combo before, else style 0 (the default style here). The editor
// leaves the set's current style alone when a group is selected on OK.
TEST_F(Styles, EditStylesFallsBackWhenTheCurrentStyleWasDeleted)
{
    struct Case {
        const char* name;
        std::vector<int> deleted; // style indexes deleted in the editor
        int editorCurrent;        // style selected in the editor on OK (-1: a group)
        int selected;             // style selected in the window afterwards
    };
    // Traced with 8 current and 9 remembered. Nothing deleted and 8 selected on OK gives 8. With 8
    // deleted and a group selected there is no current style, so the remembered 9 is used. With 9
    // deleted too, only style 0 is left to fall back on.
    const Case cases[] = {
        {"the editor's current style", {}, 8, 8},
        {"current deleted: the remembered style", {8}, -1, 9},
        {"both deleted: style 0", {8, 9}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->useStyles = true;
        auto* set = w->StyleSetControl();
        // The list is rebuilt for each case because the one before may have deleted styles.
        // Default has index 0 here, not the 1 that loadStyles gives it, so that the last fallback
        // finds a style.
        set->SetList()->Clear();
        for (const char* line : {"[Default]=0", "  Default=0,0,0,1,2,0", "[Walls]=7", "  Exterior=255,2,1,2,3,8,4,",
                                 "  Marker=16711680,12,1,2,5,9,4,AB"})
            set->SetList()->Add(QString::fromUtf8(line));
        w->ReloadStyles();
        // The two places hold different styles on purpose, so the result tells which of them the
        // window fell back on.
        set->setStyleIndex(8);                // the set's current style
        ASSERT_TRUE(w->SelectStyleIndex(9)); // the combo's: remembered when Edit Styles starts
        dialogtest::onModal([&](QDialog* d) {
            auto* dlg = dynamic_cast<TdlgAdvStyleSet*>(d);
            ASSERT_NE(dlg, nullptr);
            TfrmAdvStyleSet* frame = dlg->StyleFrame();
            for (const int index : c.deleted) {
                frame->setStyleIndex(index);
                // The delete button works on the selected style, so the test stops here if the
                // selection failed, before another style is deleted.
                ASSERT_EQ(frame->StyleIndex(), index);
                frame->btnDeleteClick();
            }
            // Selecting the tree's first group leaves the editor without a style, which it reports
            // as index -1.
            if (c.editorCurrent >= 0)
                frame->setStyleIndex(c.editorCurrent);
            else
                frame->Select(dynamic_cast<TStyleNode*>(frame->Root()->child(0)));
            ASSERT_EQ(frame->StyleIndex(), c.editorCurrent);
            dlg->btnOK->click();
        });
        w->actChangeStyles->trigger();
        ASSERT_NE(w->SelectedStyleNode(), nullptr);
        // The combo, the style set and the palette each keep their own selection, so all three are
        // compared with the expected style.
        EXPECT_EQ(w->SelectedStyleNode()->StyleIndex(), c.selected);
        EXPECT_EQ(w->StyleSetControl()->StyleIndex(), c.selected);
        EXPECT_EQ(w->StylePalette->SelectedStyle(), c.selected);
        EXPECT_TRUE(w->StylePreviewVisible());
        // No override cursor may remain once the command is done.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The point and line style combos draw their items: the style's glyph
// (point styles from image 0, line styles from image 12) at the left, the
// text after a square of the item's height and 2 pixels.
TEST_F(Styles, StyleCombosDrawTheirGlyphs)
{
    // Twelve point styles take images 0 to 11 and five line styles take 12 to 16, which makes 17.
    ASSERT_EQ(w->ImageList1.Count(), 17);
    for (int i = 0; i < 17; ++i) {
        const QImage g = w->ImageList1.Image(i);
        EXPECT_EQ(g.size(), QSize(24, 24)) << i;
        // Counts the pixels that are not fully transparent, so an empty image cannot pass for a
        // glyph.
        int ink = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ink += qAlpha(g.pixel(x, y)) > 0;
        EXPECT_GT(ink, 4) << i; // something is drawn
    }
    // Glyphs of different styles differ.
    EXPECT_NE(w->ImageList1.Image(0), w->ImageList1.Image(2));
    EXPECT_NE(w->ImageList1.Image(12), w->ImageList1.Image(13));

    struct Case {
        TQMRAdvStyleComboBox* combo;
        int item, image;
    };
    w->LoadStyleControls(); // fills the line-style items
    // A combo adds its own offset to the item number: point item 2 uses image 0 + 2 = 2, line item
    // 1 uses image 12 + 1 = 13.
    for (const Case& c : {Case{w->cmbPointStyle, 2, 2}, Case{w->cmbLineStyle, 1, 13}}) {
        SCOPED_TRACE(c.image);
        QImage canvas(200, 24, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        {
            // The painter's block ends before the canvas is read, so that all drawing has reached
            // the image.
            QPainter p(&canvas);
            c.combo->DrawItem(p, c.item, QRect(0, 0, 200, 24), false);
        }
        const QImage glyph = w->ImageList1.Image(c.image);
        const QColor base = c.combo->palette().base().color();
        bool same = true;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Where the glyph is transparent the combo's base colour must show. Partly
                // transparent edge pixels are left out of the comparison, since their colour is a
                // blend of both.
                const QColor expected = qAlpha(glyph.pixel(x, y)) == 255 ? QColor(glyph.pixel(x, y)) : base;
                if (qAlpha(glyph.pixel(x, y)) == 255 || qAlpha(glyph.pixel(x, y)) == 0)
                    same = same && canvas.pixelColor(x, y) == expected;
            }
        EXPECT_TRUE(same);
        // The gap of 2 pixels after the glyph's square holds no text.
        for (int y = 0; y < 24; ++y)
            for (int x = 24; x < 26; ++x)
                EXPECT_EQ(canvas.pixelColor(x, y), base) << x << "," << y;
        // The item is 24 pixels high, so the glyph's square covers columns 0 to 23, the gap 24 and
        // 25, and the text starts at 26.
        int textInk = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 26; x < 120; ++x)
                textInk += canvas.pixelColor(x, y) != base;
        EXPECT_GT(textInk, 0);
    }
}

// "Color ..." and "Selection Color...": the colour dialog starts at the
// current colour; OK applies the chosen one, Cancel nothing; a busy window
// opens no dialog.
TEST_F(Styles, ColourAndSelectionColourDialogs)
{
    struct Case {
        const char* name;
        bool selection; // the selection colour, else the line colour
        bool ok;
    };
    const Case cases[] = {{"colour OK", false, true}, {"colour Cancel", false, false},
                          {"selection OK", true, true}, {"selection Cancel", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Line and selection colour differ, so the colour the dialog opens with shows which of the
        // two it was given.
        dl.setLineColor(0x0000FF);     // red
        w->setSelectionColor(0x00FF00); // green
        w->LoadStyleControls();
        // The value 1 is neither of the two colours, so the comparison below fails if the handler
        // did not run.
        TColor shown = 1;
        dialogtest::onModal([&](QDialog* d) {
            auto* dlg = dynamic_cast<Tdlg_SelectColor*>(d);
            ASSERT_NE(dlg, nullptr);
            shown = dlg->SelectedColor();
            // The flag is set for as long as the dialog is open, which keeps the change methods
            // and a second dialog out, and it must be cleared again after Cancel as well as after
            // OK.
            EXPECT_TRUE(w->fbtnBusy); // busy while the dialog is open
            dlg->StandardGridClick(0, 4); // white
            if (c.ok)
                dlg->btnOK->click();
            else
                dlg->btnCancel->click();
        });
        if (c.selection)
            w->SelectionColorMenuClick();
        else
            w->ColorMenuClick();
        EXPECT_FALSE(w->fbtnBusy);
        EXPECT_EQ(shown, c.selection ? 0x00FF00u : 0x0000FFu);
        const TColor white = 0xFFFFFF;
        if (c.selection) {
            EXPECT_EQ(dl.SelectionColor(), c.ok ? white : 0x00FF00u);
            // The swatch must follow the draw list, on Cancel by still showing the green set at
            // the start.
            EXPECT_EQ(w->SelectionColorImage().pixelColor(10, 10), c.ok ? QColor(255, 255, 255) : QColor(0, 255, 0));
            // Each command may touch only its own colour, so the other one is checked in both
            // branches.
            EXPECT_EQ(dl.LineColor(), 0x0000FFu);
        } else {
            EXPECT_EQ(dl.LineColor(), c.ok ? white : 0x0000FFu);
            // The colour box and the fill preview repeat the line colour, and on Cancel neither
            // may show the white that was clicked in the dialog.
            EXPECT_EQ(w->ColorBox1->SelectedColor(), c.ok ? white : 0x0000FFu);
            EXPECT_EQ(w->FillStyleDisplay1->FillColor(), c.ok ? white : 0x0000FFu);
            EXPECT_EQ(dl.SelectionColor(), 0x00FF00u);
        }
    }
    // A window busy with another change opens neither dialog.
    w->fbtnBusy = true;
    // No handler is registered for these two calls, so a dialog that did open would have nobody to
    // close it. That the calls return is already part of the result.
    w->ColorMenuClick();
    w->SelectionColorMenuClick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    w->fbtnBusy = false;
}

} // namespace
