/*
 * Checks the comment properties dialog and the rectangle measured for a comment on a drawing. The
 * first tests compare the measured rectangle with the box the annotation painter really draws, or
 * with the text size worked out by hand. The next ones drive the form directly, through its
 * setters, its colour row and its font handling. The last ones go through the wrapper dialog:
 * values are set on it, Execute opens the form modally, a handler registered beforehand edits the
 * form and presses OK, and the wrapper is read afterwards. That handler has to be in place before
 * the modal call, because the call does not return until the dialog closes.
 */
#include "takeoff_model/ui/comment_properties.h"

#include "common/dialog_test_support.h"

#include <QFontDialog>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colour 0 is the default, so a test that later reads another colour from the font knows it came
// from the line colour.
TFont font(const QString& name, int size, TColor color = 0)
{
    TFont f;
    f.setName(name);
    f.setSize(size);
    f.setColor(color);
    return f;
}

// The box the annotation painter draws for one comment at a zoom, relative
// to the comment's anchor.
TAnnotationRect paintedBox(const QStringList& lines, const TFont& f, double zoom, int width)
{
    TAnnotation ann;
    TCommentInfo c;
    c.X = 100;
    c.Y = 50;
    c.Width = width;
    c.Font = f;
    c.Comment = lines;
    ann.AddComment(c);
    ann.setZoom(zoom);
    // The image is declared before the painter, and the painter before the canvas, so that each is
    // destroyed before the object it draws on.
    QImage img(400, 300, QImage::Format_ARGB32);
    QPainter p(&img);
    TQPainterAnnotationCanvas canvas(p);
    ann.setCanvas(&canvas);
    // Maps drawing coordinates straight to pixels without scaling, so the anchor stays at (100,
    // 50) and the zoom affects only the size of the box.
    ann.OffsetScalePointEvent = [](double X, double Y, TPoint& pt, TObject*) { pt = TPoint(int(X), int(Y)); };
    ann.Draw();
    // The box is read after Draw, then shifted by the anchor so it can be compared with a
    // rectangle measured around (0, 0).
    const TAnnotationRect b = ann.getCommentInfo(0).Box;
    return {b.Left - 100, b.Top - 50, b.Right - 100, b.Bottom - 50};
}

struct Message {
    QString Caption;
    QString Text;
};

} // namespace

TEST(CommentProperties, RectangleMatchesThePaintedBox)
{
    const QStringList lines{QStringLiteral("First line"), QStringLiteral("Second, longer line")};
    const TFont f = font(QStringLiteral("DejaVu Sans"), 10);
    // With a 10 point font even zoom 0.7 gives a text size of about 7, which is not below the
    // limit of 6, so these zooms stay clear of the small text rule tested next.
    for (double zoom : {1.0, 2.0, 0.7}) {
        for (int width : {1, 3}) {
            const TAnnotationRect r = MeasureCommentRect(lines, f, zoom, width);
            const TAnnotationRect painted = paintedBox(lines, f, zoom, width);
            SCOPED_TRACE(zoom);
            SCOPED_TRACE(width);
            // One margin of width + 2 around the text.
            EXPECT_EQ(r.Left, -(width + 2));
            EXPECT_EQ(r.Top, -(width + 2));
            // Sizes may differ by one pixel because the two sides round separately, while the left
            // and top margins must match exactly.
            EXPECT_NEAR(r.Right - r.Left, painted.Right - painted.Left, 1);
            EXPECT_NEAR(r.Bottom - r.Top, painted.Bottom - painted.Top, 1);
        }
    }
}

TEST(CommentProperties, SmallZoomUsesTheZoomedTextBox)
{
    const QStringList lines{QStringLiteral("Note")};
    const TFont f = font(QStringLiteral("DejaVu Sans"), 8);
    // Trunc(8 * 0.25) = 2 < 6: the text at its own size, scaled by the zoom.
    const QSizeF s = MeasureAnnotationText(QStringLiteral("Note"), AnnotationPaintFont(f, 8));
    const TAnnotationRect r = MeasureCommentRect(lines, f, 0.25, 2);
    EXPECT_EQ(r.Left, -4);
    // The margin is width + 2 = 4 on each side. The box starts at -4 and is the scaled text plus 8
    // wide, so it ends 4 pixels beyond the text.
    EXPECT_EQ(r.Right, -4 + platform::RoundToInt(s.width() * 0.25) + 8);
    EXPECT_EQ(r.Bottom, -4 + platform::RoundToInt(s.height() * 0.25) + 8);
    // Trunc(8 * 1) = 8: the text measured at 8 pixels.
    const TAnnotationRect big = MeasureCommentRect(lines, f, 1.0, 2);
    EXPECT_EQ(big.Right, -4 + platform::RoundToInt(s.width()) + 8);
}

TEST(CommentProperties, FormKeepsWidthAndStyleInRange)
{
    TdlgAdvAnnotate form;
    struct WidthCase {
        int in, shown;
    };
    // Widths 1 and 8 are kept, while 0, 9 and -3 become 2 rather than the nearest bound. The same
    // form is used throughout, so -3 coming after 8 also shows that the previous width is not
    // kept.
    for (const WidthCase c : {WidthCase{0, 2}, WidthCase{9, 2}, WidthCase{1, 1}, WidthCase{8, 8}, WidthCase{-3, 2}}) {
        form.setLineWidth(c.in);
        EXPECT_EQ(form.LineWidth(), c.shown) << c.in;
    }
    struct StyleCase {
        TPenStyle in, shown;
    };
    // psInsideFrame follows psDot, so reading psSolid proves a fallback to solid and not a setter
    // that ignores the value.
    for (const StyleCase c : {StyleCase{platform::psClear, platform::psSolid},
                              StyleCase{platform::psDashDotDot, platform::psDashDotDot},
                              StyleCase{platform::psDot, platform::psDot},
                              StyleCase{platform::psInsideFrame, platform::psSolid}}) {
        form.setLineStyle(c.in);
        EXPECT_EQ(form.LineStyle(), c.shown) << int(c.in);
    }
    form.setLineStyle(platform::psClear);
    // The combo box has to agree with the getter, so the user sees the style that will be used.
    EXPECT_EQ(form.cmbLineStyle->currentText(), QStringLiteral("Solid"));
}

TEST(CommentProperties, TakeoffCellKeepsTheCellColour)
{
    TdlgAdvAnnotate form;
    // The font starts with a colour different from the line colour, so the test can tell which of
    // the two wins.
    form.setAnnotateFont(font(QStringLiteral("DejaVu Sans"), 9, 0x00FF00));
    form.setLineColor(0x0000FF);
    form.setTakeoffCell(true);
    // The form is never shown here, so isVisible would be false for both widgets in either mode.
    // isHidden tells whether they were hidden explicitly.
    EXPECT_TRUE(form.cmbLineColor->isHidden());
    EXPECT_TRUE(form.lblLineColor->isHidden());
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(14);
    // A QFont carries no colour, so the form has to supply one: the font takes the line colour
    // 0x0000FF, not its earlier 0x00FF00.
    form.FontChosen(chosen);
    EXPECT_EQ(form.AnnotateFont().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form.AnnotateFont().Size(), 14);
    EXPECT_EQ(form.AnnotateFont().Color(), 0x0000FF);
    // The memo shows the font at no more than 12 points here, while the annotation font keeps the
    // chosen 14.
    EXPECT_EQ(form.MemoFont().Size(), 12);
    EXPECT_EQ(form.LineColor(), 0x0000FF);

    // Not a takeoff cell: the colour row shows and picks the colour.
    TdlgAdvAnnotate other;
    other.setTakeoffCell(false);
    EXPECT_FALSE(other.cmbLineColor->isHidden());
    // The colour is entered as text, and both the line colour and the font colour follow it.
    other.cmbLineColor->setText(ColorToColorName(platform::clRed));
    EXPECT_EQ(other.LineColor(), platform::clRed);
    EXPECT_EQ(other.AnnotateFont().Color(), platform::clRed);
}

TEST(CommentProperties, UnusableFontIsRefused)
{
    TdlgAdvAnnotate form;
    std::vector<Message> log;
    form.OnMessageEvent = [&](const QString& c, const QString& t, TMsgDlgType type, TMsgDlgButtons, int,
                              TMsgDlgBtn def, int& r, TObject*) {
        EXPECT_EQ(type, mtWarning);
        EXPECT_EQ(def, mbRetry);
        log.push_back({c, t});
        // The handler must give an answer through r, since it stands in for the message box.
        r = mrOk;
    };
    const TFont before = font(QStringLiteral("DejaVu Sans"), 9);
    form.setAnnotateFont(before);
    QFont missing(QStringLiteral("No Such Font Family"));
    missing.setPointSize(10);
    form.FontChosen(missing);
    // Stops the test here if no message came, because the next lines index into the log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Caption, QStringLiteral("Annotation Font"));
    EXPECT_EQ(log[0].Text, QStringLiteral("The selected font is not supported. Select a different font."));
    // The whole previous font is kept, so a refused choice changes neither name, size nor colour.
    EXPECT_EQ(form.AnnotateFont(), before);
}

TEST(CommentProperties, FontButtonTakesTheChosenFont)
{
    TdlgAdvAnnotate form;
    form.setAnnotateFont(font(QStringLiteral("DejaVu Sans"), 9));
    dialogtest::onModal([&](QDialog* d) {
        auto* fd = qobject_cast<QFontDialog*>(d);
        // A failed assertion leaves only this handler, not the test around it.
        ASSERT_NE(fd, nullptr);
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPointSize(16);
        f.setBold(true);
        fd->setCurrentFont(f);
        fd->accept();
    });
    form.btnFontClick();
    EXPECT_EQ(form.AnnotateFont().Name(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(form.AnnotateFont().Size(), 16);
    EXPECT_TRUE(form.AnnotateFont().Style().contains(platform::fsBold));
    EXPECT_EQ(form.memAnnotate->font().family(), QStringLiteral("Liberation Serif"));
    // The preview takes the chosen family but is cut from 16 to 12 points.
    EXPECT_EQ(form.memAnnotate->font().pointSize(), 12);
}

TEST(CommentProperties, ExecuteHandsTheValuesBack)
{
    TQMRAdvAnnotateDlg dlg;
    dlg.Append(QStringLiteral("Check"));
    dlg.Append(QStringLiteral("this wall"));
    dlg.setLineColor(platform::clRed);
    dlg.setLineStyle(platform::psDot);
    // Out of range on purpose: the form is expected to open with 2.
    dlg.setLineWidth(0);
    dlg.setZoom(1.5);
    dlg.setAnnotationFont(font(QStringLiteral("DejaVu Sans"), 10));
    dlg.setShowHelpButton(false);
    dialogtest::onModal([&](QDialog* d) {
        auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Comment Properties"));
        EXPECT_EQ(form->GetCount(), 2);
        EXPECT_EQ(form->getLine(1), QStringLiteral("this wall"));
        EXPECT_EQ(form->LineWidth(), 2);
        EXPECT_EQ(form->LineStyle(), platform::psDot);
        EXPECT_EQ(form->LineColor(), platform::clRed);
        EXPECT_TRUE(form->btnHelp->isHidden());
        form->memAnnotate->setPlainText(QStringLiteral("Check\nthis wall\nagain"));
        // The combo index is the pen style's own value, so the order of its entries must match the
        // enum.
        form->cmbLineStyle->setCurrentIndex(platform::psDashDot);
        form->seLineWidth->setValue(4);
        form->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    // The form exists only during Execute, so results have to be read from the wrapper.
    EXPECT_EQ(dlg.Form(), nullptr);
    EXPECT_EQ(dlg.GetCount(), 3);
    // Each line ends with a CR LF pair, the last one included.
    EXPECT_EQ(dlg.Text(), QStringLiteral("Check\r\nthis wall\r\nagain\r\n"));
    // An index past the three lines gives an empty string.
    EXPECT_EQ(dlg.getLine(5), QString());
    EXPECT_EQ(dlg.LineStyle(), platform::psDashDot);
    EXPECT_EQ(dlg.LineWidth(), 4);
    EXPECT_EQ(dlg.LineColor(), platform::clRed);
    // The font was set with colour 0 and comes back red, because its colour follows the line
    // colour.
    EXPECT_EQ(dlg.AnnotationFont().Color(), platform::clRed);
    EXPECT_EQ(dlg.AnnotationFont().Size(), 10);
    // The rectangle has to use the edited lines and width 4, not the values set before Execute,
    // together with the zoom of 1.5.
    EXPECT_EQ(dlg.AnnotateRect(), MeasureCommentRect(dlg.Lines(), dlg.AnnotationFont(), 1.5, 4));
}

TEST(CommentProperties, EmptyCommentIsNeverAccepted)
{
    TQMRAdvAnnotateDlg dlg;
    dlg.setText(QStringLiteral("Keep me\r\n"));
    dlg.setLineWidth(3);
    dialogtest::onModal([&](QDialog* d) {
        auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
        ASSERT_NE(form, nullptr);
        form->memAnnotate->clear();
        // Changed together with the text, to show that a rejected form hands back nothing at all:
        // the width must still be 3 afterwards.
        form->seLineWidth->setValue(7);
        form->btnOK->click();
    });
    EXPECT_FALSE(dlg.Execute());
    // The trailing line break in the text set above ends the line and does not add an empty second
    // one.
    EXPECT_EQ(dlg.Lines(), QStringList{QStringLiteral("Keep me")});
    EXPECT_EQ(dlg.LineWidth(), 3);
}

TEST(CommentProperties, FontInfoRoundTrips)
{
    TQMRAdvAnnotateDlg dlg;
    // The three colour bytes differ, so a swapped byte order would be noticed.
    dlg.setAnnotationFont(font(QStringLiteral("DejaVu Serif"), 11, 0x123456));
    const QString info = dlg.FontInfo();
    TQMRAdvAnnotateDlg other;
    other.setFontInfo(info);
    EXPECT_EQ(other.AnnotationFont().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(other.AnnotationFont().Size(), 11);
    EXPECT_EQ(other.AnnotationFont().Color(), 0x123456);
    other.setFontInfo(QString()); // empty: unchanged
    EXPECT_EQ(other.AnnotationFont().Name(), QStringLiteral("DejaVu Serif"));
}
