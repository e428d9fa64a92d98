/*
 * Fills a style legend from a list of cells and reads back its rows by their Tag, which holds the
 * cell's style index. Opening and refreshing both go through the cells in order and add a row for
 * a style not listed yet, so rows are kept between refreshes until the legend is cleared or
 * closed. The fixture joins the set, the cells and the legend. The later tests cover the form's
 * lifetime: it is deleted through Qt's event queue, and the legend must drop its pointer to a
 * style set that goes away.
 */
#include "takeoff_model/ui/style_legend.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The sixth value is the style index: Default 1, Walls 3, Posts 11, Fence 12. Except for Default
// it differs from the line's position, so a lookup by position would give the wrong row.
const QStringList kSet = {
    QStringLiteral("[Default]=0"),
    QStringLiteral("  Default=0,0,0,1,2,1,4,"),
    QStringLiteral("  Walls =255,3,1,2,5,3,4,"),
    QStringLiteral("[Site]=10"),
    QStringLiteral("  Posts=65280,12,0,1,4,11,4,PO"),
    QStringLiteral("  Fence=0,1,2,1,4,12,4,"),
};

// The legend is declared last and so destroyed first, while the set and the cells it was given
// still exist.
struct LegendFixture {
    TQMRAdvStyleSet set;
    TQMRCellListOS cells;
    TAdvStyleLegendDlg legend;
    LegendFixture()
    {
        for (const QString& l : kSet)
            set.SetList()->Add(l);
        // Fence is made current so that a legend which moves the set's position while reading
        // styles, and does not put it back, is noticed.
        set.setStyleIndex(12);
        legend.setStyleset(&set);
    }
    void addCells(std::initializer_list<int> styles)
    {
        for (int s : styles) {
            cells.newCellInfo(QStringLiteral("C%1").arg(cells.Count() + 1));
            cells.setStyle(s);
        }
    }
    // Empty both when there is no form and when the form has no rows.
    std::vector<int> tags() const
    {
        std::vector<int> out;
        TdlgAdvStyleLegend* form = legend.Legend();
        for (int i = 0; form && i < form->RowCount(); ++i)
            out.push_back(form->Row(i)->Tag);
        return out;
    }
};

// No event loop runs in these tests, so an object released with deleteLater stays alive until its
// deferred delete is sent by hand. The null receiver means the deletes of all objects.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(StyleLegend, ListsEachUsedStyleOnceInCellOrder)
{
    LegendFixture f;
    // Style 3 occurs twice and must give one row, at its first place: 3, 11, 1.
    f.addCells({3, 11, 3, 1});
    f.cells.setCellIndex(2);
    f.legend.StyleLegendOpen(&f.cells, nullptr);
    ASSERT_TRUE(f.legend.LegendVisible());
    TdlgAdvStyleLegend* form = f.legend.Legend();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Style Legend"));
    EXPECT_EQ(form->btnOK->text(), QStringLiteral("Close"));
    EXPECT_TRUE(form->btnCancel->isHidden());
    EXPECT_EQ(f.tags(), (std::vector<int>{3, 11, 1}));
    EXPECT_EQ(form->Shown(), QStringLiteral("3;11;1;"));
    // Names trimmed; each example has its style's values.
    EXPECT_EQ(form->Row(0)->NameLabel->text(), QStringLiteral("Walls"));
    EXPECT_EQ(form->Row(0)->Example->LineColor(), 255);
    EXPECT_EQ(form->Row(0)->Example->LineStyle(), platform::psDash);
    EXPECT_EQ(form->Row(1)->Example->PointStyle(), kxpsCustom);
    EXPECT_EQ(form->Row(1)->Example->PointText(), QStringLiteral("PO"));
    // The current style and cell are what they were.
    EXPECT_EQ(f.set.StyleIndex(), 12);
    EXPECT_EQ(f.cells.CellIndex(), 2);

    // A new cell with a shown style adds nothing; a new style adds its row.
    f.addCells({1});
    f.legend.StyleLegendRefresh(&f.cells);
    EXPECT_EQ(f.tags(), (std::vector<int>{3, 11, 1}));
    f.addCells({12});
    f.legend.StyleLegendRefresh(&f.cells);
    EXPECT_EQ(f.tags(), (std::vector<int>{3, 11, 1, 12}));
    f.legend.StyleLegendHide();
    EXPECT_FALSE(f.legend.LegendVisible());
}

TEST(StyleLegend, ClearShowsEveryStyleAgain)
{
    LegendFixture f;
    f.addCells({11, 3});
    f.legend.StyleLegendOpen(&f.cells, nullptr);
    f.legend.StyleLegendClear();
    EXPECT_EQ(f.legend.Legend()->RowCount(), 0);
    EXPECT_EQ(f.legend.Legend()->Shown(), QString());
    f.legend.StyleLegendOpen(&f.cells, nullptr); // the same form, filled again
    EXPECT_EQ(f.tags(), (std::vector<int>{11, 3}));
}

TEST(StyleLegend, UnknownStyleShowsTheDefaultStyle)
{
    LegendFixture f;
    f.addCells({42});
    f.legend.StyleLegendOpen(&f.cells, nullptr);
    ASSERT_EQ(f.legend.Legend()->RowCount(), 1);
    EXPECT_EQ(f.legend.Legend()->Row(0)->NameLabel->text(), QStringLiteral("Default"));
    // The row borrows the name of Default, but the record keeps the cell's own 42, not Default's
    // index 1.
    EXPECT_EQ(f.legend.Legend()->Shown(), QStringLiteral("42;"));
}

TEST(StyleLegend, NothingWithoutCellsOrStyleSet)
{
    LegendFixture f;
    f.addCells({3});
    f.legend.setStyleset(nullptr);
    f.legend.StyleLegendOpen(&f.cells, nullptr);
    // The form is there even without a style set; it just has no rows.
    EXPECT_EQ(f.legend.Legend()->RowCount(), 0);
    f.legend.StyleLegendRefresh(nullptr);
    EXPECT_EQ(f.legend.Legend()->RowCount(), 0);
    // Without a legend the calls do nothing.
    f.legend.StyleLegendHide();
    f.legend.StyleLegendRefresh(&f.cells);
    f.legend.StyleLegendClear();
    f.legend.StyleLegendRestore();
    f.legend.StyleLegendClose();
    EXPECT_FALSE(f.legend.LegendVisible());
}

TEST(StyleLegend, ClosingFreesTheFormAndReopeningStartsAFreshLegend)
{
    LegendFixture f;
    QWidget window;
    int closed = 0;
    f.legend.OnDialogClose = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &f.legend);
        ++closed;
    };
    f.addCells({3, 11});
    for (int round = 0; round < 3; ++round) {
        f.legend.StyleLegendOpen(&f.cells, &window);
        // A QPointer turns null when the form is deleted, which a plain pointer could not show.
        QPointer<TdlgAdvStyleLegend> form = f.legend.Legend();
        EXPECT_EQ(f.tags(), (std::vector<int>{3, 11}));
        form->btnOK->click();
        // The legend counts as closed at once, while the form itself lives on until the deferred
        // delete below, so it can still be asked whether it is visible.
        EXPECT_FALSE(f.legend.LegendVisible());
        EXPECT_FALSE(form->isVisible());
        runDeferredDeletes();
        EXPECT_TRUE(form.isNull());
    }
    EXPECT_EQ(closed, 3);
    EXPECT_TRUE(window.findChildren<TdlgAdvStyleLegend*>().isEmpty());
}

TEST(StyleLegend, CloseButtonWithoutHandlerClosesTheForm)
{
    // Made without the legend component, so nobody handles the close and the button has to close
    // the form itself.
    TdlgAdvStyleLegend form;
    form.show();
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(StyleLegend, StyleSetRemovedIsForgotten)
{
    LegendFixture f;
    // Held by pointer so that it can be destroyed before the legend. Two ways are tried: a
    // notification while the set still exists, then its real destruction.
    auto set = std::make_unique<TQMRAdvStyleSet>();
    f.legend.setStyleset(set.get());
    f.legend.Notification(set.get());
    EXPECT_EQ(f.legend.Styleset(), nullptr);
    f.legend.setStyleset(set.get());
    set.reset();
    EXPECT_EQ(f.legend.Styleset(), nullptr);
}
