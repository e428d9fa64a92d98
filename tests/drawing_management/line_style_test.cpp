// The line-style dialog of arrows and highlights: the comment lines, the
// attach rules, the eight start positions and the two faces of the dialog.
#include "drawing_management/line_style.h"
#include "foundation/widget_helpers.h"
#include "takeoff_model/ui/colour_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Sends the press and release directly to the widget, so its handlers have run by the time this
// returns and the dialog need not be shown. The release reports no held buttons because the left
// one is already up by then.
void clickIn(QWidget* w, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(LineStyleDialog, CommentLinesGiveColouredItemsAndTheAttachBox)
{
    struct Case {
        const char* name;
        QString lines;
        std::vector<TColor> colors;
        QStringList items;
    };
    // Only the first comma of a line separates colour from text, so "North, wall" keeps its own
    // comma. A colour that is not a number, such as "abc", reads as 0 and the comment is still
    // listed.
    const Case cases[] = {
        {"none", QString(), {}, {}},
        {"two", QStringLiteral("255,Door\r\nabc,North, wall\r\n"), {255, 0}, {"Door", "North, wall"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdlgAdvLineStyle d;
        d.setCommentLines(c.lines);
        EXPECT_EQ(d.CommentLines(), c.lines);
        EXPECT_FALSE(d.cbAssociate->isChecked());
        // The box can be used only when there is a comment to attach to, and it starts unchecked,
        // which is why the associated comment is -1 even with two items listed.
        EXPECT_EQ(d.cbAssociate->isEnabled(), !c.items.isEmpty());
        EXPECT_EQ(d.AssociatedComment(), -1);
        EXPECT_EQ(d.CommentColors(), c.colors);
        QStringList items;
        for (int i = 0; i < d.cmbComment->count(); ++i)
            items << d.cmbComment->itemText(i);
        EXPECT_EQ(items, c.items);
    }
}

TEST(LineStyleDialog, AssociatedCommentBeyondTheCommentsChecksTheBoxButSelectsNone)
{
    TdlgAdvLineStyle d;
    d.setShowArrow(true);
    d.setCommentLines(QStringLiteral("255,A\r\n65280,B\r\n0,C\r\n"));
    // Three comments have indexes 0 to 2, so 5 selects nothing. The arrow still counts as
    // associated, while the position controls stay hidden for want of a comment.
    d.setAssociatedComment(5);
    EXPECT_TRUE(d.AssociatedArrow());
    EXPECT_EQ(d.AssociatedComment(), -1);
    EXPECT_TRUE(d.pbComment->isHidden());
    EXPECT_TRUE(d.udComment->isHidden());

    // The caller's order: comment, location, then the attach flag.
    d.setAssociatedComment(1);
    d.setAssociatedLocation(2);
    d.setAssociatedArrow(true);
    EXPECT_EQ(d.AssociatedComment(), 1);
    EXPECT_FALSE(d.cmbComment->isHidden());
    EXPECT_FALSE(d.pbComment->isHidden());
    EXPECT_FALSE(d.Label2->isHidden());
    // Choosing a comment takes its colour as the line colour.
    d.cmbComment->setCurrentIndex(1);
    // Index 1 was already current and no popup is open to close, so the handler is called by hand.
    // It is what copies the colour of the second comment, 65280, to the line.
    d.cmbCommentCloseUp();
    EXPECT_EQ(d.LineColor(), TColor(65280));
    // Unchecking the box detaches.
    d.cbAssociate->setChecked(false);
    // setChecked() does not emit clicked(), so the click handler is called directly as well.
    d.cbAssociateClick();
    EXPECT_EQ(d.AssociatedComment(), -1);
    EXPECT_TRUE(d.cmbComment->isHidden());
    EXPECT_TRUE(d.pbComment->isHidden());
}

TEST(LineStyleDialog, UpDownWrapsThroughTheEightPositions)
{
    TdlgAdvLineStyle d;
    struct Case {
        int from, step, expected;
    };
    // One step over each end and one in the middle: 7 + 1 goes to 0, 0 - 1 goes to 7, and 3 + 1 is
    // a plain 4.
    for (const Case& c : {Case{7, 1, 0}, Case{0, -1, 7}, Case{3, 1, 4}}) {
        d.setAssociatedLocation(c.from);
        // Runs whatever the setter or the previous case left queued, so that a late call cannot
        // change the position after the step below.
        QApplication::processEvents();
        d.udComment->stepBy(c.step);
        QApplication::processEvents(); // the wrap is a queued call
        EXPECT_EQ(d.AssociatedLocation(), c.expected) << c.from << " " << c.step;
    }
}

TEST(LineStyleDialog, AClickInThePaintBoxChoosesTheNearestPositionTheLowerOnATie)
{
    const QSize size(100, 100); // the box runs 12 .. 88
    struct Case {
        QPoint at;
        int expected;
    };
    // Positions run counter-clockwise from the top-left corner: 0 top-left, 2 bottom-left, 4
    // bottom-right, 6 top-right, with the odd numbers at the middles of the sides. On a tie the
    // lower number wins: y = 31 lies 19 from both 12 and 50, giving 0 rather than 1, and x = 69
    // lies 19 from both 50 and 88, giving 3 rather than 4.
    const Case cases[] = {
        {{10, 10}, 0}, {{14, 52}, 1}, {{12, 85}, 2}, {{50, 95}, 3}, {{90, 90}, 4},
        {{88, 50}, 5}, {{85, 15}, 6}, {{50, 5}, 7},
        {{12, 31}, 0}, // halfway between top-left and left middle
        {{69, 88}, 3}, // halfway between bottom middle and bottom-right
    };
    for (const Case& c : cases)
        EXPECT_EQ(TdlgAdvLineStyle::NearestPosition(c.at, size), c.expected) << c.at.x() << "," << c.at.y();

    TdlgAdvLineStyle d;
    d.setShowArrow(true);
    d.setCommentLines(QStringLiteral("255,A\r\n"));
    d.setAssociatedComment(0);
    d.setAssociatedArrow(true);
    // Gives the real paint box the size used in the table, so the click at (90, 90) must again
    // give position 4.
    d.pbComment->resize(size);
    clickIn(d.pbComment, {90, 90});
    EXPECT_EQ(d.AssociatedLocation(), 4);
}

TEST(LineStyleDialog, ShowArrowSetsCaptionHelpAndTheArrowGroup)
{
    TdlgAdvLineStyle d;
    d.setShowArrow(true);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Arrow Properties"));
    EXPECT_EQ(d.HelpContext(), 6450);
    EXPECT_TRUE(d.ShowArrow());
    // Taken while the arrow group is showing, as the base for the smaller height checked below.
    const int full = d.height();
    d.setShowArrow(false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Annotation Line Properties"));
    EXPECT_EQ(d.HelpContext(), 6470);
    EXPECT_FALSE(d.ShowArrow());
    // Without the arrow group the dialog's minimum shrinks by exactly the panel's height. The
    // panel keeps its size while hidden, so it can still be measured here.
    EXPECT_EQ(d.minimumHeight(), full - d.pnlArrow->height());
}

TEST(LineStyleDialog, LineWidthOutsideOneToEightIsIgnored)
{
    TdlgAdvLineStyle d;
    // A valid width goes in first, so the check below shows that the rejected values leave it
    // alone and are not clamped to 1 or 8.
    d.setLineWidth(5);
    for (int w : {0, 9, -1})
        d.setLineWidth(w);
    EXPECT_EQ(d.LineWidth(), 5);
    d.setLineStyle(platform::psDashDotDot);
    EXPECT_EQ(d.LineStyle(), platform::psDashDotDot);
}

// A theme change gives the style combo, the width edit's styling and the
// colour box the border colour of the new style.
TEST(LineStyleDialog, ThemeGivesTheLineControlsTheStylesBorderColour)
{
    TdlgAdvLineStyle dlg;
    // The same dialog takes both styles in turn, so the second pass also checks that a later theme
    // replaces the border colour set by an earlier one.
    for (TTMSStyle style : {tsOffice2019Black, tsWindows10}) {
        SCOPED_TRACE(static_cast<int>(style));
        dlg.setTheme(style);
        EXPECT_EQ(dlg.cmbLineStyle->BorderColor(), StyleBorderColor(style));
        EXPECT_EQ(dlg.cmbLineColor->BorderColor(), StyleBorderColor(style));
    }
}
