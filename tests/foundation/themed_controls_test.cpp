/*
 * Checks the themed widgets through their public setters, their Qt palettes and the pixels they
 * paint. Style tests run through the style numbers and compare each widget with the shared style
 * functions, with literal colours for the styles that differ. Behaviour tests send key events or
 * button clicks and then read back values, indexes and event counts. Colours given as TColor are
 * in BGR order while image pixels are RGB, so 0x00FFFF is yellow, and qc converts between the two.
 */
#include "foundation/themed_controls.h"

#include "foundation/widget_helpers.h"
#include "common/test_support.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Types into a widget as the keyboard does (so textEdited is raised).
void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        // The key code is 0, so the widget has only the text to go by. sendEvent delivers before
        // it returns, which lets a caller check the widget straight afterwards.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Sends a key without text, for keys that act rather than insert, such as Return and Backspace.
void pressKey(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

QColor qc(TColor c)
{
    return platform::ColorToQColor(c);
}

// Looks for an exact colour match, so the blended edge pixels of antialiased text do not count.
// Both edges of the area are included, as QRect::bottom() and right() name the last row and column
// inside it. The area must lie within the image.
bool hasPixel(const QImage& img, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == colour)
                return true;
    return false;
}
} // namespace

TEST(ThemedControls, ComboBoxTakesTheColoursOfEachStyle)
{
    for (int s = 0; s < TTMSStyleCount; ++s) {
        SCOPED_TRACE(s);
        const auto style = static_cast<TTMSStyle>(s);
        TQMRAdvComboBox combo;
        combo.SetComponentStyle(style);
        EXPECT_EQ(combo.BorderColor(), StyleBorderColor(s));
        // The two gray styles have fixed colours of their own, while the other styles take window
        // and text colours from the style palette. Only the 2019 gray also changes the text colour
        // away from clWindowText.
        if (style == tsOffice2019Gray) {
            EXPECT_EQ(combo.Color(), 0xB8BBBE);
            EXPECT_EQ(combo.FontColor(), 0x232425);
            EXPECT_EQ(combo.LabelFontColor(), 0x232425);
            EXPECT_EQ(combo.BorderColor(), 0xD4D4D4);
        } else if (style == tsOffice2016Gray) {
            EXPECT_EQ(combo.Color(), 0xB2B2B2);
            EXPECT_EQ(combo.FontColor(), platform::clWindowText);
            EXPECT_EQ(combo.BorderColor(), 0xE4E3E2);
        } else {
            EXPECT_EQ(combo.Color(), platform::StylePalette(s).Window);
            EXPECT_EQ(combo.FontColor(), platform::StylePalette(s).WindowText);
        }
        // The stored colours must also reach the Qt palette, which is what the widget is drawn
        // from.
        EXPECT_EQ(combo.palette().color(QPalette::Base), qc(combo.Color()));
        EXPECT_EQ(combo.palette().color(QPalette::Text), qc(combo.FontColor()));
    }
}

TEST(ThemedControls, FlatComboOnAParentTakesTheParentsColourInGrey2019)
{
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(parent.backgroundRole(), QColor(0x10, 0x20, 0x30));
    parent.setPalette(pal);
    // The combo is declared after its parent, so it is destroyed first and detaches itself. In the
    // opposite order the parent would delete a stack object.
    TQMRAdvComboBox combo(&parent);
    combo.setFlat(true);
    combo.SetComponentStyle(tsOffice2019Gray);
    // The parent's RGB 10 20 30 (hex) reads as 0x302010 in BGR order. Without a parent, as below,
    // a flat combo falls back to the normal gray of the style.
    EXPECT_EQ(combo.Color(), 0x302010);
    TQMRAdvComboBox orphan;
    orphan.setFlat(true);
    orphan.SetComponentStyle(tsOffice2019Gray);
    EXPECT_EQ(orphan.Color(), 0xB8BBBE);
}

TEST(ThemedControls, GroupBoxesButtonsAndLabelsFollowTheStyle)
{
    for (int s = 0; s < TTMSStyleCount; ++s) {
        SCOPED_TRACE(s);
        const auto style = static_cast<TTMSStyle>(s);
        TQMRAdvGroupBox group;
        group.SetComponentStyle(style);
        EXPECT_EQ(group.BorderColor(), StyleBorderColor(s));
        TQMRAdvOfficeRadioGroup radios;
        radios.SetComponentStyle(style);
        EXPECT_EQ(radios.BorderColor(), StyleBorderColor(s));
        TQMRAdvEdit edit;
        edit.SetStyle(style);
        EXPECT_EQ(edit.BorderColor(), StyleBorderColor(s));
        TQMRAdvStyleComboBox styles;
        styles.SetComponentStyle(style);
        EXPECT_EQ(styles.BorderColor(), StyleBorderColor(s));
        // This widget is themed through SetStyle alone. The border must still be the Windows 10
        // one after SetComponentStyle, whichever style was passed.
        TQMRAdvTreeCombo tree;
        tree.SetComponentStyle(style); // does nothing
        EXPECT_EQ(tree.BorderColor(), StyleBorderColor(tsWindows10));
        tree.SetStyle(style);
        EXPECT_EQ(tree.BorderColor(), StyleBorderColor(s));
        EXPECT_EQ(tree.ButtonColor(), StyleButtonColor(s));

        TQMRAdvLabel label;
        label.SetComponentStyle(style);
        // Only five styles change the label text. The others, the 2016 gray among them, stay at
        // the system text colour.
        TColor expected = platform::clWindowText;
        if (style == tsOffice2016White || style == tsOffice2019White)
            expected = 0x505050;
        else if (style == tsOffice2016Black || style == tsOffice2019Black)
            expected = 0xA6A6A6;
        else if (style == tsOffice2019Gray)
            expected = 0x424242;
        EXPECT_EQ(label.FontColor(), expected);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), qc(expected));

        TQMRAdvOfficeCheckBox check;
        // The green set beforehand shows whether a style replaces the caller's font colour: the
        // 2019 gray does, and the others leave it alone.
        check.setFontColor(0x00FF00);
        check.SetComponentStyle(style);
        TQMRAdvOfficeRadioButton radio;
        radio.setFontColor(0x00FF00);
        radio.SetComponentStyle(style);
        const TColor boxText = style == tsOffice2019Gray ? 0x232425 : 0x00FF00;
        EXPECT_EQ(check.FontColor(), boxText);
        EXPECT_EQ(radio.FontColor(), boxText);
    }
    TQMRAdvGroupBox g19, g16;
    g19.SetComponentStyle(tsOffice2019Gray);
    g16.SetComponentStyle(tsOffice2016Gray);
    EXPECT_EQ(g19.FontColor(), 0x232425);
    EXPECT_EQ(g16.FontColor(), platform::clWindowText);
}

TEST(ThemedControls, ComboBorderIsPaintedInTheBorderColour)
{
    TQMRAdvComboBox combo;
    combo.resize(120, 24);
    combo.SetComponentStyle(tsOffice2019Gray);
    // grab() paints the widget without showing it. RGB32 pixels are opaque, so they compare equal
    // to QColor::rgb(). The two points are the top left corner and the bottom row of a widget 24
    // pixels high.
    const QImage img = combo.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(0, 0), qc(0xD4D4D4).rgb());
    EXPECT_EQ(img.pixel(60, 23), qc(0xD4D4D4).rgb());
}

TEST(ThemedControls, RoundingComboListsAndMapsCodes)
{
    // Units and Tag are separate: Tag follows the list loaded last, and Units the measuring
    // system. They start at 1 and 0, which is why LoadList(0) counts as already loaded and leaves
    // the combo empty.
    TQMRAdvRoundingCombo combo;
    EXPECT_EQ(combo.Units(), 1);
    EXPECT_EQ(combo.Tag(), 0);
    combo.LoadList(0); // 0 is the initial last-loaded value
    EXPECT_EQ(combo.count(), 0);

    combo.LoadList(3);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, (QStringList{"None", "2'", "1'", "8\"", "6\"", "4\"", "3\"", "1\""}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.Units(), 3);
    EXPECT_EQ(combo.Tag(), 3);
    // A reload would put the selection back to item 0, so item 4 shows whether the second call
    // really did nothing.
    combo.setCurrentIndex(4);
    combo.LoadList(3); // same units: nothing changes, not even the selection
    EXPECT_EQ(combo.currentIndex(), 4);

    // Pairs of rounding code and item position. The codes do not follow the order of the list:
    // code 7 is item 1 (2') and code 1 is item 2 (1'). The unknown code 99 selects "None" and
    // reads back as 0.
    const std::pair<int, int> feet[] = {{0, 0}, {7, 1}, {1, 2}, {5, 3}, {2, 4}, {3, 5}, {4, 6}, {6, 7}, {99, 0}};
    for (auto [code, item] : feet) {
        combo.setRounding(code);
        EXPECT_EQ(combo.currentIndex(), item) << code;
        EXPECT_EQ(combo.Rounding(), code == 99 ? 0 : code);
    }

    combo.LoadList(2);
    EXPECT_EQ(combo.count(), 5);
    // The same code means a different item in each list: 3 is 4" in feet and 10cm in metric. Code
    // 5 exists in the feet list but not here, so it selects "None".
    combo.setRounding(3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("10cm"));
    EXPECT_EQ(combo.Rounding(), 3);
    combo.setRounding(5);
    EXPECT_EQ(combo.currentIndex(), 0);

    combo.LoadItems(1); // the list changes, Units stay
    EXPECT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.Units(), 2);
    EXPECT_EQ(combo.Tag(), 1);

    TQMRAdvRoundingCombo odd;
    // Unusual units still leave a usable list: a negative value gives the eight feet items with
    // Units at 1, and 7 gives "None" alone.
    odd.LoadList(-3);
    EXPECT_EQ(odd.count(), 8);
    EXPECT_EQ(odd.Units(), 1);
    odd.LoadList(7);
    EXPECT_EQ(odd.count(), 1);
    EXPECT_EQ(odd.currentText(), QStringLiteral("None"));
}

TEST(ThemedControls, EditValidatesTheRangeWithADotDecimal)
{
    TQMRAdvEdit edit;
    edit.setText(QStringLiteral("150"));
    EXPECT_TRUE(edit.Validate()); // no range check unless enabled
    edit.setMinMaxEnable(true);
    edit.setMinValue(0);
    edit.setMaxValue(100);
    // Both limits are valid, so 0 and 100 pass and -0.1 fails. Empty text and text that is no
    // number fail as well, and each failure must show the marker.
    const std::pair<const char*, bool> cases[] = {{"150", false}, {"abc", false}, {"42.5", true}, {"0", true},
                                                  {"100", true},  {"-0.1", false}, {"42,5", false}, {"", false}};
    for (auto [text, valid] : cases) {
        edit.setText(QString::fromLatin1(text));
        EXPECT_EQ(edit.Validate(), valid) << text;
        EXPECT_EQ(edit.ErrorMarkerVisible(), !valid) << text;
    }
    // The last case, the empty text, left the marker showing. setText alone must clear it here, as
    // Validate is not called in between.
    edit.setText(QStringLiteral("7"));
    EXPECT_FALSE(edit.ErrorMarkerVisible()); // the marker goes once the text is valid again

    // The user's decimal comma does not change what is accepted.
    testsupport::DecimalCommaLocale comma;
    edit.setText(QStringLiteral("42.5"));
    EXPECT_TRUE(edit.Validate());
    edit.setText(QStringLiteral("42,5"));
    EXPECT_FALSE(edit.Validate());
}

TEST(ThemedControls, StyleComboDrawsTextUpToTheTabAndASwatch)
{
    platform::ImageList images(16, 16);
    QImage swatch(16, 16, QImage::Format_ARGB32);
    swatch.fill(Qt::red);
    images.Add(swatch);
    // One image per item, so a missing swatch on the second item cannot be put down to a missing
    // image.
    images.Add(swatch);
    TQMRAdvStyleComboBox combo;
    combo.addItems({QStringLiteral("Dashed\t3"), QStringLiteral("Custom")});
    combo.setImageList(&images);
    combo.setColor(0xFFFFFF);
    combo.setFontColor(0x000000);

    // The green background marks pixels that DrawItem did not touch. The painter is ended before
    // the image is handed back.
    auto draw = [&](int index, bool selected) {
        QImage img(200, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        QPainter p(&img);
        combo.DrawItem(p, index, QRect(0, 0, 200, 20), selected);
        p.end();
        return img;
    };
    const QImage dashed = draw(0, false);
    EXPECT_EQ(dashed.pixel(1, 1), qRgb(255, 255, 255));
    // The 16 pixel swatch in a 20 pixel row starts at y = (20 - 16) / 2 = 2, so row 10 is inside
    // it and row 0 still shows the background.
    EXPECT_EQ(dashed.pixel(190, 10), qRgb(255, 0, 0)); // the swatch square at the right end
    EXPECT_EQ(dashed.pixel(190, 0), qRgb(255, 255, 255)); // centred: d = 2 rows above
    EXPECT_TRUE(hasPixel(dashed, QRect(2, 2, 60, 16), qRgb(0, 0, 0)));
    // Nothing after the tab is shown: the text ends well before the swatch.
    EXPECT_FALSE(hasPixel(dashed, QRect(100, 2, 70, 16), qRgb(0, 0, 0)));

    const QImage custom = draw(1, false);
    // An item without a tab gets no swatch, even though the image list has an entry at its index.
    EXPECT_FALSE(hasPixel(custom, custom.rect(), qRgb(255, 0, 0)));

    platform::PanelStyler styler;
    // The styler's colour takes the place of the combo's own white background: 0x00FFFF in BGR is
    // RGB 255, 255, 0. A selected item shows the highlight colour over both.
    styler.setSettingsColor(0x00FFFF);
    combo.setStyler(&styler);
    EXPECT_EQ(draw(1, false).pixel(1, 1), qRgb(255, 255, 0));
    EXPECT_EQ(draw(1, true).pixel(1, 1), qc(platform::clHighlight).rgb());

    int calls = 0;
    // With a handler set, the combo draws nothing itself, not even the background, so the handler
    // has to paint the whole item.
    combo.OnDrawItem = [&](TQMRAdvStyleComboBox*, int index, const QRect&, bool, QPainter&) {
        EXPECT_EQ(index, 0);
        ++calls;
    };
    EXPECT_EQ(draw(0, false).pixel(1, 1), qRgb(0, 255, 0)); // the handler drew nothing
    EXPECT_EQ(calls, 1);
}

TEST(ThemedControls, StyleComboForgetsARemovedStyler)
{
    TQMRAdvStyleComboBox combo;
    TQMRAdvComboBox plain;
    {
        // The styler dies at the end of this block while both combos live on. They must drop their
        // pointers by then, or later painting would use a destroyed object.
        platform::PanelStyler styler;
        combo.setStyler(&styler);
        plain.setStyler(&styler);
        EXPECT_EQ(combo.Styler(), &styler);
    }
    EXPECT_EQ(combo.Styler(), nullptr);
    EXPECT_EQ(plain.Styler(), nullptr);
}

TEST(ThemedControls, NegLabelPaintsYellowOnRed)
{
    TQMRNegLabel label;
    label.setText(QStringLiteral("-12.5"));
    label.resize(80, 24);
    label.setFontColor(0x00FF00);
    // The colour set by the caller is remembered apart from the one in use. On the red background
    // the text turns yellow, and on white the remembered green comes back.
    EXPECT_EQ(label.PositiveFontColor(), 0x00FF00);
    label.setColor(0x0000FF);
    EXPECT_EQ(label.TextColor(), 0x00FFFF);
    QImage img = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The bottom right corner of the 80 by 24 label, where the background is expected rather than
    // text.
    EXPECT_EQ(img.pixel(79, 23), qRgb(255, 0, 0));
    EXPECT_TRUE(hasPixel(img, img.rect(), qRgb(255, 255, 0)));
    label.setColor(0xFFFFFF);
    EXPECT_EQ(label.TextColor(), 0x00FF00);
    img = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(hasPixel(img, img.rect(), qRgb(0, 255, 0)));
    EXPECT_FALSE(hasPixel(img, img.rect(), qRgb(255, 255, 0)));
}

TEST(ThemedControls, LabelsScaleFromTheRememberedFontHeight)
{
    TQMRAdvLabel label;
    label.setFontHeight(-11);
    // -11 * 3 / 2 = -16.5, and the tie goes to the even -16. A negative height is a size in
    // pixels, hence pixelSize 16. Scaling back gives -16 * 2 / 3 = -10.67, which rounds to -11
    // again.
    label.ChangeScale(3, 2);
    EXPECT_EQ(label.FontHeight(), -16); // -16.5 rounds to even
    EXPECT_EQ(label.font().pixelSize(), 16);
    label.ChangeScale(2, 3);
    EXPECT_EQ(label.FontHeight(), -11);
    label.setLoading(true);
    label.ChangeScale(2, 1);
    EXPECT_EQ(label.FontHeight(), -11); // not while loading

    TQMRNegLabel neg;
    neg.resize(40, 20);
    // The override must be in place before Loaded, which reads the screen scale and applies it to
    // the size: 40 by 20 times 1.5 is 60 by 30.
    platform::ScreenMetricsOverride screen({144, 1920, 1080, 1.5});
    neg.Loaded();
    EXPECT_EQ(neg.size(), QSize(60, 30));
}

TEST(ThemedControls, GroupBoxRaisesOnResize)
{
    TQMRAdvGroupBox group;
    int calls = 0;
    group.OnResize = [&](TObject* sender) {
        EXPECT_EQ(sender, static_cast<TObject*>(&group));
        ++calls;
    };
    group.resize(50, 50);
    group.show();
    group.resize(80, 60);
    // Qt holds back the resize event of a hidden widget until it is shown, so the number of calls
    // depends on the platform and only a minimum is checked.
    EXPECT_GE(calls, 1);
    group.setBorderWidth(2);
    EXPECT_EQ(group.BorderWidth(), 2);
}

TEST(RadioGroup, ItemsAreAddedRenamedAndRemovedWithTheSelectionFollowing)
{
    TQMRAdvOfficeRadioGroup group;
    group.resize(200, 80);
    group.setItems({"English", "Metric"});
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(group.AddItem("Other"), 2);
    group.setItemIndex(2);
    group.setItem(0, "Feet");
    EXPECT_EQ(group.Items(), QStringList({"Feet", "Metric", "Other"}));
    // Removing "Metric" in front of the selected "Other" moves the selection from 2 to 1. The next
    // DeleteItem(1) removes "Other" itself, which leaves no selection.
    group.DeleteItem(1);
    EXPECT_EQ(group.ItemIndex(), 1) << "the selection stays on its item";
    EXPECT_TRUE(group.Button(1)->isChecked());
    group.DeleteItem(1);
    EXPECT_EQ(group.ItemIndex(), -1) << "its item is gone";
    group.DeleteItem(5); // out of range: nothing
    EXPECT_EQ(group.Items(), QStringList({"Feet"}));
    EXPECT_EQ(group.Item(3), QString());
}

TEST(RadioGroup, SettingTheIndexRaisesNoClickAndAUserClickDoes)
{
    TQMRAdvOfficeRadioGroup group;
    group.setItems({"A", "B", "C"});
    std::vector<int> clicks;
    group.OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &group);
        // Records the index from inside the handler, so ItemIndex must already be updated when
        // OnClick is raised.
        clicks.push_back(group.ItemIndex());
    };
    group.setItemIndex(1);
    group.setItemIndex(7); // out of range: none
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_TRUE(clicks.empty());
    group.Button(2)->click();
    group.Button(0)->click();
    EXPECT_EQ(clicks, (std::vector<int>{2, 0}));
    EXPECT_TRUE(group.Button(0)->isChecked());
    EXPECT_FALSE(group.Button(2)->isChecked()) << "one item checked at a time";
    group.setEnabled(false);
    EXPECT_FALSE(group.Button(1)->isEnabled());
}

TEST(RadioGroup, ItemsFillTheColumnsTopToBottom)
{
    TQMRAdvOfficeRadioGroup group;
    group.resize(216, 100);
    group.setColumns(2);
    // Three items in two columns give two rows: A and B fill the left column and C starts the
    // right one, level with A.
    group.setItems({"A", "B", "C"});
    EXPECT_EQ(group.Button(0)->x(), group.Button(1)->x());
    EXPECT_LT(group.Button(0)->y(), group.Button(1)->y());
    EXPECT_GT(group.Button(2)->x(), group.Button(0)->x());
    EXPECT_EQ(group.Button(2)->y(), group.Button(0)->y());
    // A column count below 1 is raised to 1, so the layout has at least one column to fill.
    group.setColumns(0);
    EXPECT_EQ(group.Columns(), 1);
}

TEST(FloatEdit, ShowsItsDecimalsButKeepsTheFullValue)
{
    TQMRAdvFloatEdit edit;
    EXPECT_EQ(edit.text(), "0.00");
    int changes = 0;
    edit.OnChange = [&](TObject*) { ++changes; };
    edit.setValue(3.0 / 16.0);
    EXPECT_EQ(edit.text(), "0.19");
    // 3/16 is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(edit.Value(), 0.1875) << "the value is not the rounded text";
    edit.setValue(0.1875); // unchanged: no event
    EXPECT_EQ(changes, 1);
    // The text is made again from the stored value. Had the value been read back from "0.19", four
    // decimals would show 0.1900.
    edit.setDecimals(4);
    EXPECT_EQ(edit.text(), "0.1875");
    edit.setDecimals(0);
    edit.setValue(2.5);
    // Here a half rounds up, 2.5 to 3, unlike the font heights above, where ties go to the even
    // number.
    EXPECT_EQ(edit.text(), "3");
    EXPECT_EQ(edit.Value(), 2.5);
}

TEST(FloatEdit, TypedTextIsReadInFull)
{
    struct Case {
        const char* typed;
        double value;
    };
    // The start value 7 stands for "no number was read". "1.2.3" ends at 1.2, the last number
    // reached before the text stopped being one. Spaces around a number are accepted.
    const Case cases[] = {{"0.123456", 0.123456}, {"96", 96}, {" 12.5 ", 12.5}, {"-0.0625", -0.0625},
                          {"abc", 7.0}, {"", 7.0}, {"1.2.3", 1.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TQMRAdvFloatEdit edit;
        edit.setValue(7);
        int changes = 0;
        edit.OnChange = [&](TObject*) { ++changes; };
        edit.selectAll();
        typeKeys(&edit, QString::fromLatin1(c.typed));
        // Typing an empty string sends no events, so Backspace is needed to delete the selected
        // text.
        if (QString::fromLatin1(c.typed).isEmpty())
            pressKey(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.Value(), c.value);
        // Text that is no number keeps the last value that was one.
        EXPECT_EQ(changes > 0, c.value != 7.0) << "events for new values only";
    }
}

TEST(FloatEdit, TheCalculatorEvaluatesAndTakesTheResult)
{
    struct Case {
        const char* expression;
        bool ok;
        double result;
    };
    // Spaces may stand between tokens, but two numbers need an operator, so "4 4" fails. Exponents
    // are not accepted, and division by zero fails instead of giving infinity.
    const Case cases[] = {{"12/0.125", true, 96},   {"1 + 2 * 3", true, 7}, {"(1+2)*3", true, 9},
                          {"-3/16", true, -0.1875}, {"2*(3", false, 0},     {"1/0", false, 0},
                          {"", false, 0},           {"4 4", false, 0},      {"1e3", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        double r = -1;
        EXPECT_EQ(QMRCalculate(QString::fromLatin1(c.expression), r), c.ok);
        if (c.ok)
            EXPECT_DOUBLE_EQ(r, c.result);
        else
            EXPECT_EQ(r, -1) << "a failure leaves the result alone";
    }
    // The brackets balance and the value would be 1, so it is the depth of 500 that is refused.
    QString deep(500, u'(');
    double r = 0;
    EXPECT_FALSE(QMRCalculate(deep + "1" + QString(500, u')'), r));

    TQMRAdvFloatEdit edit;
    // The calculator line does not exist until setCalculator(true), so callers must expect a null
    // pointer.
    EXPECT_EQ(edit.DropDownCalculator(), nullptr);
    edit.setCalculator(true);
    QLineEdit* line = edit.DropDownCalculator();
    ASSERT_NE(line, nullptr);
    line->setText("12 / (1/8)");
    // Return evaluates the line and stores the result in the edit: 12 / (1/8) = 96.
    pressKey(line, Qt::Key_Return);
    EXPECT_EQ(edit.Value(), 96);
}
