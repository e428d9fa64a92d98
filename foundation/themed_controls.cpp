/*
 * Gives Qt widgets the colours of a selected style and adds the drawing, checking and layout that
 * Qt lacks. A style call looks up the palette, copies its colours into the control's fields,
 * adjusts them for some grey styles and writes them to the Qt palette; borders are not part of
 * that palette, so paint handlers draw them from the stored field after Qt's own painting. The
 * edits keep a value or validity state apart from the visible text, and the calculator line feeds
 * its result back through the same setter as other callers. The radio group owns the selection
 * itself and keeps its button list, index and layout in step whenever items change.
 */
#include "foundation/themed_controls.h"

#include "foundation/widget_helpers.h"
#include "foundation/qmr_strings.h"
#include "platform/core/numbers.h"
#include "platform/ui/screen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kGrey2019ComboColor = 0xB8BBBE;
constexpr TColor kGrey2016ComboColor = 0xB2B2B2;

platform::UIStylePalette paletteOf(TTMSStyle s)
{
    return platform::StylePalette(static_cast<int>(s));
}

// Strokes the frame just inside the widget. A pen is centred on its line, so the rectangle moves
// in by half the width, and an odd width needs one pixel more at the right and bottom. For a
// widget 100 wide and a width of 3, the lines lie at x = 1 and x = 98 and cover pixels 0 to 2 and
// 97 to 99.
void drawBorder(QWidget* w, TColor colour, int width = 1)
{
    // Qt treats a pen of width 0 as a one-pixel cosmetic pen, so "no border" has to return before
    // the pen is made.
    if (width <= 0)
        return;
    QPainter p(w);
    QPen pen(platform::ColorToQColor(colour), width);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int half = width / 2;
    p.drawRect(w->rect().adjusted(half, half, -half - (width % 2 ? 1 : 0), -half - (width % 2 ? 1 : 0)));
}

// Sets the three text roles together because widgets differ in which one they paint with: labels
// use WindowText, edits Text and buttons ButtonText. The other roles are kept as they are.
void setTextColor(QWidget* w, TColor text)
{
    QPalette pal = w->palette();
    const QColor c = platform::ColorToQColor(text);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

// Draws the style combo's items through the combo.
class StyleItemDelegate : public QStyledItemDelegate {
public:
    // The combo is also the delegate's QObject parent, so the delegate is deleted with it and
    // combo_ needs no separate lifetime handling.
    explicit StyleItemDelegate(TQMRAdvStyleComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}
    // Only the painting is replaced; the item size still comes from QStyledItemDelegate.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        combo_->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }

private:
    TQMRAdvStyleComboBox* combo_;
};

// Item texts of the rounding lists.
const QStringList kFeetInches = {QStringLiteral("None"), QStringLiteral("2'"), QStringLiteral("1'"),
                                 QStringLiteral("8\""),  QStringLiteral("6\""), QStringLiteral("4\""),
                                 QStringLiteral("3\""),  QStringLiteral("1\"")};
// These items need no code table: the index is the rounding code, so "10cm" is 3.
const QStringList kMetric = {QStringLiteral("None"), QStringLiteral("1m"), QStringLiteral("50cm"),
                             QStringLiteral("10cm"), QStringLiteral("1cm")};
// Rounding code of each feet-and-inches item.
constexpr int kFeetInchCodes[] = {0, 7, 1, 5, 2, 3, 4, 6};

bool isFeetInches(int units)
{
    return units == 1 || units == 3;
}

} // namespace

// Background roles go in first, then setTextColor starts from the palette just stored, so both
// sets of colours survive. Base, Button and Window are all set because edits, buttons and plain
// widgets each fill with a different role.
void QMRApplyWidgetColors(QWidget* w, TColor background, TColor text)
{
    QPalette pal = w->palette();
    const QColor bg = platform::ColorToQColor(background);
    pal.setColor(QPalette::Base, bg);
    pal.setColor(QPalette::Button, bg);
    pal.setColor(QPalette::Window, bg);
    w->setPalette(pal);
    setTextColor(w, text);
}

// ---------------------------------------------------------------------------

TQMRAdvGlowButton::TQMRAdvGlowButton(QWidget* parent)
    : QPushButton(parent), fColor(paletteOf(tsWindows10).Button), fFontColor(paletteOf(tsWindows10).ButtonText)
{
}

void TQMRAdvGlowButton::SetComponentStyle(TTMSStyle AStyle)
{
    // The constructor only fills the two fields; the button's Qt palette is first changed here.
    const auto p = paletteOf(AStyle);
    fColor = p.Button;
    fFontColor = p.ButtonText;
    QMRApplyWidgetColors(this, fColor, fFontColor);
    update();
}

// ---------------------------------------------------------------------------

TQMRAdvComboBox::TQMRAdvComboBox(QWidget* parent)
    : QComboBox(parent),
      fBorderColor(StyleBorderColor(tsWindows10)),
      fColor(platform::clWindow),
      fFontColor(platform::clWindowText),
      fLabelFontColor(platform::clWindowText)
{
}

// The border colour is not in the Qt palette, so nothing repaints by itself and update is needed.
// The colours that go through QMRApplyWidgetColors repaint with the palette change.
void TQMRAdvComboBox::setBorderColor(TColor c)
{
    fBorderColor = c;
    update();
}

// Background and text are applied as a pair from the stored fields. The colour lasts until the
// next SetComponentStyle, which overwrites it.
void TQMRAdvComboBox::setColor(TColor c)
{
    fColor = c;
    QMRApplyWidgetColors(this, fColor, fFontColor);
}

void TQMRAdvComboBox::setFontColor(TColor c)
{
    fFontColor = c;
    QMRApplyWidgetColors(this, fColor, fFontColor);
}

// Works on the fields directly and applies them once at the end, after the grey adjustments,
// instead of changing the palette for each colour. The label colour is only stored here, for
// whoever draws the caption.
void TQMRAdvComboBox::SetComponentStyle(TTMSStyle AStyle)
{
    const auto p = paletteOf(AStyle);
    fColor = p.Window;
    fFontColor = p.WindowText;
    fLabelFontColor = p.PanelText;
    fBorderColor = StyleBorderColor(AStyle);
    if (AStyle == tsOffice2019Gray) {
        // A flat combo takes the parent's current background so that it blends in, which means the
        // parent must be styled before the combo. setFlat only stores its flag, so a change of it
        // shows after the next call of this method.
        if (fFlat && parentWidget())
            fColor = platform::QColorToColor(parentWidget()->palette().color(parentWidget()->backgroundRole()));
        else
            fColor = kGrey2019ComboColor;
        fFontColor = QMRGreyStyleTextColor;
        fLabelFontColor = QMRGreyStyleTextColor;
    } else if (AStyle == tsOffice2016Gray) {
        fColor = kGrey2016ComboColor;
        fFontColor = platform::clWindowText;
        fLabelFontColor = platform::clWindowText;
    }
    QMRApplyWidgetColors(this, fColor, fFontColor);
    update();
}

void TQMRAdvComboBox::paintEvent(QPaintEvent* e)
{
    // Qt paints first; the other way round its frame would cover the border.
    QComboBox::paintEvent(e);
    drawBorder(this, fBorderColor);
}

// ---------------------------------------------------------------------------

TQMRAdvStyleComboBox::TQMRAdvStyleComboBox(QWidget* parent)
    : QComboBox(parent),
      fBorderColor(StyleBorderColor(tsWindows10)),
      fColor(platform::clWindow),
      fFontColor(platform::clWindowText)
{
    // The item painter goes on the drop-down list when the list first opens:
    // setting it now would build the list (a view and its popup) for every
    // combo of a form, most of which are never opened.
}

void TQMRAdvStyleComboBox::showPopup()
{
    // The flag makes the installation happen once, and before the base class opens the list, so
    // the first opening already shows the custom drawing.
    if (!fDelegateSet) {
        fDelegateSet = true;
        setItemDelegate(new StyleItemDelegate(this));
    }
    QComboBox::showPopup();
}

void TQMRAdvStyleComboBox::setImageList(const platform::ImageList* list)
{
    fImageList = list;
    update();
}

void TQMRAdvStyleComboBox::SetComponentStyle(TTMSStyle AStyle)
{
    const auto p = paletteOf(AStyle);
    fColor = p.Window;
    fFontColor = p.WindowText;
    fBorderColor = StyleBorderColor(AStyle);
    QMRApplyWidgetColors(this, fColor, fFontColor);
    update();
}

// Draws the background, then the clipped text, then the swatch over the right end of the item, so
// a long text runs under the image. The painter is shared with the list view, hence the save and
// restore around the changes.
void TQMRAdvStyleComboBox::DrawItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected)
{
    // A handler takes over completely. It comes before the range check, so it receives the index
    // exactly as the caller passed it.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, Selected, Canvas);
        return;
    }
    if (Index < 0 || Index >= count())
        return;
    // PopTab works on this copy of the item text, so the item itself keeps the part after the tab.
    QString rest = itemText(Index);
    const QString shown = PopTab(rest);

    TColor back, text;
    // The selection colours win over the styler's, and those win over the combo's own. The styler
    // is held by a QPointer, so once it is destroyed the test fails and the combo's colours are
    // used again.
    if (Selected) {
        back = platform::clHighlight;
        text = platform::clHighlightText;
    } else if (fStyler) {
        back = fStyler->SettingsColor();
        text = fStyler->SettingsFontColor();
    } else {
        back = fColor;
        text = fFontColor;
    }
    Canvas.save();
    Canvas.fillRect(Rect, platform::ColorToQColor(back));
    const QRect inner = Rect.adjusted(2, 2, -2, -2);
    Canvas.setPen(platform::ColorToQColor(text));
    Canvas.setFont(font());
    Canvas.setClipRect(inner);
    Canvas.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    Canvas.setClipping(false);

    // The swatch belongs to the row number moved by the offset: row 2 with an offset of 10 shows
    // image 12. Reordering the items therefore means reordering the images too.
    if (shown != QStringLiteral("Custom") && fImageList) {
        const QImage image = fImageList->Image(fImageOffset + Index);
        if (!image.isNull()) {
            // The square at the right end of the item, side = item height.
            const int h = Rect.height();
            int top = Rect.top();
            int bottom = Rect.top() + h; // exclusive
            const int right = Rect.left() + Rect.width();
            const int left = right - h;
            // Half the difference between item and image height. A positive value centres a
            // smaller image: 24 against 16 gives 4, so 4 pixels stay free above and below.
            const int d = (h - image.height()) / 2;
            QRect source(0, 0, image.width(), image.height());
            if (d > 0) {
                top += d;
                bottom -= d;
            } else if (d < 0) {
                // A taller image is cropped evenly instead of being squeezed: with an item height
                // of 20 and an image height of 30, d is -5, and source rows 5 to 24 are drawn. The
                // width is not cropped but scaled to the square.
                source = QRect(0, -d, image.width(), image.height() + 2 * d);
            }
            Canvas.drawImage(QRect(left, top, right - left, bottom - top), image, source);
        }
    }
    Canvas.restore();
}

// ---------------------------------------------------------------------------

TQMRAdvRoundingCombo::TQMRAdvRoundingCombo(QWidget* parent) : QComboBox(parent) {}

// Rebuilds the list and selects "None", unless these units are already loaded; then the items and
// the user's selection stay. The result tells LoadList whether the list was rebuilt.
bool TQMRAdvRoundingCombo::loadItems(int AUnits)
{
    if (AUnits == -2 || AUnits == -3 || AUnits == -4)
        AUnits = 1;
    if (AUnits == fTag)
        return false;
    fTag = AUnits;
    clear();
    if (isFeetInches(AUnits))
        addItems(kFeetInches);
    else if (AUnits == 2)
        addItems(kMetric);
    else
        addItem(kFeetInches.first()); // "None" only
    setCurrentIndex(0);
    return true;
}

void TQMRAdvRoundingCombo::LoadList(int AUnits)
{
    // The mapping is repeated here because loadItems changes only its own copy, and FUnits must
    // hold the mapped value: -3 is stored as 1, which isFeetInches recognises.
    if (AUnits == -2 || AUnits == -3 || AUnits == -4)
        AUnits = 1;
    if (loadItems(AUnits))
        FUnits = AUnits;
}

void TQMRAdvRoundingCombo::LoadItems(int AUnits)
{
    loadItems(AUnits);
}

// Translates the selected position into a code. In feet and inches the third-last list order does
// not follow the codes, so the table is used: 8" is item 3 and gives 5. No selection counts as 0,
// the code of "None".
int TQMRAdvRoundingCombo::Rounding() const
{
    const int i = currentIndex();
    if (i < 0)
        return 0;
    if (isFeetInches(FUnits))
        return i < 8 ? kFeetInchCodes[i] : 0;
    return i;
}

// The reverse of Rounding: code 5 is found at position 3 and selects 8". The index starts at 0, so
// a code that is not found falls back to the first item, and an empty list gets -1, Qt's "no
// selection".
void TQMRAdvRoundingCombo::setRounding(int Value)
{
    int index = 0;
    if (isFeetInches(FUnits)) {
        for (int i = 0; i < 8; ++i)
            if (kFeetInchCodes[i] == Value && i < count())
                index = i;
    } else if (Value >= 0 && Value < count()) {
        index = Value;
    }
    setCurrentIndex(count() > 0 ? index : -1);
}

// ---------------------------------------------------------------------------

TQMRAdvTreeCombo::TQMRAdvTreeCombo(QWidget* parent)
    : QComboBox(parent), fBorderColor(StyleBorderColor(tsWindows10)), fButtonColor(StyleButtonColor(tsWindows10))
{
}

void TQMRAdvTreeCombo::SetComponentStyle(TTMSStyle) {}

void TQMRAdvTreeCombo::SetStyle(TTMSStyle AStyle)
{
    fBorderColor = StyleBorderColor(AStyle);
    fButtonColor = StyleButtonColor(AStyle);
    // Only the Button role changes; the text and list colours of the tree combo stay as they were.
    QPalette pal = palette();
    pal.setColor(QPalette::Button, platform::ColorToQColor(fButtonColor));
    setPalette(pal);
    update();
}

void TQMRAdvTreeCombo::paintEvent(QPaintEvent* e)
{
    QComboBox::paintEvent(e);
    drawBorder(this, fBorderColor);
}

// ---------------------------------------------------------------------------

TQMRAdvGroupBox::TQMRAdvGroupBox(QWidget* parent)
    : QGroupBox(parent),
      fBorderColor(StyleBorderColor(tsWindows10)),
      fColor(paletteOf(tsWindows10).Panel),
      fFontColor(platform::clWindowText)
{
}

void TQMRAdvGroupBox::setBorderColor(TColor c)
{
    fBorderColor = c;
    update();
}

void TQMRAdvGroupBox::setBorderWidth(int w)
{
    // Negative widths are stored as 0, which drawBorder takes as no border. This is also the
    // initial width, so a group box has no border of this kind until one is set.
    fBorderWidth = w < 0 ? 0 : w;
    update();
}

void TQMRAdvGroupBox::setFontColor(TColor c)
{
    fFontColor = c;
    setTextColor(this, c);
}

void TQMRAdvGroupBox::SetComponentStyle(TTMSStyle AStyle)
{
    const auto p = paletteOf(AStyle);
    fColor = p.Panel;
    fFontColor = p.PanelText;
    fBorderColor = StyleBorderColor(AStyle);
    // The grey styles replace only the text colour here; panel and border colours remain those of
    // the style.
    if (AStyle == tsOffice2019Gray)
        fFontColor = QMRGreyStyleTextColor;
    else if (AStyle == tsOffice2016Gray)
        fFontColor = platform::clWindowText;
    QMRApplyWidgetColors(this, fColor, fFontColor);
    update();
}

void TQMRAdvGroupBox::paintEvent(QPaintEvent* e)
{
    QGroupBox::paintEvent(e);
    drawBorder(this, fBorderColor, fBorderWidth);
}

void TQMRAdvGroupBox::resizeEvent(QResizeEvent* e)
{
    // The base class handles the new size first, so a handler finds the box already resized.
    QGroupBox::resizeEvent(e);
    if (OnResize)
        OnResize(this);
}

// ---------------------------------------------------------------------------

TQMRAdvEdit::TQMRAdvEdit(QWidget* parent) : QLineEdit(parent), fBorderColor(StyleBorderColor(tsWindows10))
{
    // Typing rechecks the text only while the marker is showing. A half-typed number is thus not
    // marked before the edit loses focus, but a marked one clears as soon as it becomes valid.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (fErrorMarker)
            Validate();
    });
}

// Without the range check every text passes, even one that is no number. With it, both bounds are
// included, and since both start at 0, only zero passes until they are set.
bool TQMRAdvEdit::IsValid() const
{
    if (!fMinMaxEnable)
        return true;
    double v = 0;
    // Numbers are written with "." whatever the user's locale.
    if (!platform::TryStrToFloat(text(), v, platform::FormatSettings::Invariant()))
        return false;
    return fMinValue <= v && v <= fMaxValue;
}

bool TQMRAdvEdit::Validate()
{
    const bool ok = IsValid();
    // Repaints only when the marker appears or disappears, not on each keystroke that rechecks the
    // text.
    if (fErrorMarker != !ok) {
        fErrorMarker = !ok;
        update();
    }
    return ok;
}

void TQMRAdvEdit::SetComponentStyle(TTMSStyle AStyle)
{
    const auto p = paletteOf(AStyle);
    QMRApplyWidgetColors(this, p.Window, p.WindowText);
    fBorderColor = StyleBorderColor(AStyle);
    update();
}

void TQMRAdvEdit::SetStyle(TTMSStyle AStyle)
{
    SetComponentStyle(AStyle);
}

void TQMRAdvEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    Validate();
}

void TQMRAdvEdit::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    drawBorder(this, fBorderColor);
    if (fErrorMarker) {
        // A red zigzag under the whole text.
        QPainter p(this);
        p.setPen(QPen(Qt::red, 1));
        const int w = fontMetrics().horizontalAdvance(text());
        const int y = height() - 4;
        // The points step 2 pixels to the right and alternate between two heights 2 pixels apart.
        // The width is at least 6, so an empty text still gets a visible mark with points at x =
        // 3, 5, 7 and 9.
        QPolygon zig;
        for (int x = 3, k = 0; x <= 3 + std::max(w, 6); x += 2, ++k)
            zig << QPoint(x, y + (k % 2 ? 2 : 0));
        p.drawPolyline(zig);
    }
}

// ---------------------------------------------------------------------------

TQMRAdvFloatEdit::TQMRAdvFloatEdit(QWidget* parent) : TQMRAdvEdit(parent)
{
    // textEdited reports only the user's typing, unlike textChanged, which also follows setText.
    // That keeps showValue from feeding its rounded text back into fValue.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { textTyped(text); });
    showValue();
}

// The text is rewritten even for an equal value, which replaces anything half typed, but OnChange
// is raised only for a real change. It comes last, so a handler sees the new value and text.
void TQMRAdvFloatEdit::setValue(double v)
{
    const bool changed = v != fValue;
    fValue = v;
    showValue();
    if (changed && OnChange)
        OnChange(this);
}

void TQMRAdvFloatEdit::setDecimals(int d)
{
    fDecimals = std::clamp(d, 0, 15);
    showValue();
}

void TQMRAdvFloatEdit::showValue()
{
    // setText does not raise textEdited, so the kept value is not re-read
    // from its rounded text.
    setText(platform::FloatToStrFixed(fValue, fDecimals, platform::FormatSettings::Display()));
}

// The form with "." is tried first, so "1.5" is one and a half even where the user's separator is
// a comma; the user's format is the second attempt. The text is left alone here, since rewriting
// it would disturb the typing.
void TQMRAdvFloatEdit::textTyped(const QString& text)
{
    double v = 0;
    const QString t = text.trimmed();
    if (!platform::TryStrToFloat(t, v, platform::FormatSettings::Invariant()) &&
        !platform::TryStrToFloat(t, v, platform::FormatSettings::Display()))
        return;
    const bool changed = v != fValue;
    fValue = v;
    if (changed && OnChange)
        OnChange(this);
}

void TQMRAdvFloatEdit::focusOutEvent(QFocusEvent* e)
{
    // The base class checks the text as the user left it; only then is it replaced by the kept
    // value. Unfinished or unreadable text therefore disappears on leaving the edit.
    TQMRAdvEdit::focusOutEvent(e);
    showValue();
}

// The action pointer is also the on/off state that Calculator() reports, so it must return to null
// when the action is deleted. The early return prevents a second button.
void TQMRAdvFloatEdit::setCalculator(bool on)
{
    if (on == Calculator())
        return;
    if (!on) {
        removeAction(fCalculator);
        delete fCalculator;
        fCalculator = nullptr;
        return;
    }
    fCalculator = new QAction(QStringLiteral("="), this);
    fCalculator->setToolTip(QStringLiteral("Calculator"));
    QPixmap glyph(12, 12);
    glyph.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the icon; a pixmap
        // should not be copied while it is being painted on.
        QPainter p(&glyph);
        p.setPen(Qt::black);
        const QPoint tri[3] = {{2, 4}, {10, 4}, {6, 9}};
        p.setBrush(Qt::black);
        p.drawPolygon(tri, 3);
    }
    fCalculator->setIcon(QIcon(glyph));
    addAction(fCalculator, QLineEdit::TrailingPosition);
    connect(fCalculator, &QAction::triggered, this, [this] { DropDownCalculator(); });
}

QLineEdit* TQMRAdvFloatEdit::DropDownCalculator()
{
    if (!Calculator())
        return nullptr;
    // At most one line is kept. The QPointer turns null when a closed line is deleted, so this
    // test does not touch a dead widget.
    if (fCalcLine)
        fCalcLine->deleteLater();
    auto* line = new QLineEdit(this);
    // A popup is a window of its own, which is why its position below is in global coordinates. It
    // closes on a click outside, and WA_DeleteOnClose then frees it.
    line->setWindowFlags(Qt::Popup);
    line->setAttribute(Qt::WA_DeleteOnClose);
    // Starts from the kept value, not from the displayed text with its limited decimals.
    line->setText(platform::FloatToStr(fValue));
    line->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(std::max(width(), 120), height())));
    connect(line, &QLineEdit::returnPressed, this, [this, line] {
        double v = 0;
        if (!QMRCalculate(line->text(), v))
            return; // a malformed expression stays open for correction
        // Qt defers the deletion on close, so the line may be closed from its own signal. Closing
        // it before setValue means the popup is gone when OnChange runs.
        line->close();
        setValue(v);
    });
    fCalcLine = line;
    line->show();
    line->setFocus();
    return line;
}

namespace {

// Recursive descent over: expr = term {(+|-) term}; term = factor {(*|/)
// factor}; factor = [+|-] factor | number | "(" expr ")".
class Calculator {
public:
    explicit Calculator(const QString& text) : fText(text) {}
    // Success needs the whole text to be used up: "2 3" stops after the 2 and fails, while
    // trailing spaces are fine. A result that overflowed to infinity is refused as well.
    bool run(double& result)
    {
        if (!expr(result))
            return false;
        skip();
        return fPos == fText.size() && std::isfinite(result);
    }

private:
    void skip()
    {
        while (fPos < fText.size() && fText[fPos].isSpace())
            ++fPos;
    }
    // Consumes the character only on a match. A failed attempt moves past blanks at most, so
    // callers can try one operator after another.
    bool take(QChar c)
    {
        skip();
        if (fPos < fText.size() && fText[fPos] == c) {
            ++fPos;
            return true;
        }
        return false;
    }
    // The loop makes operators of equal rank group from the left: "10-4-3" gives 3. Multiplication
    // binds tighter because each operand is a complete term: in "2+3*4" the second term returns 12
    // and the sum is 14.
    bool expr(double& v)
    {
        if (!term(v))
            return false;
        for (;;) {
            double r = 0;
            if (take(u'+')) {
                if (!term(r))
                    return false;
                v += r;
            } else if (take(u'-')) {
                if (!term(r))
                    return false;
                v -= r;
            } else
                return true;
        }
    }
    bool term(double& v)
    {
        if (!factor(v))
            return false;
        for (;;) {
            double r = 0;
            if (take(u'*')) {
                if (!factor(r))
                    return false;
                v *= r;
            } else if (take(u'/')) {
                // The divisor is evaluated before the test, so "1/(2-2)" fails just as "1/0" does.
                if (!factor(r) || r == 0)
                    return false;
                v /= r;
            } else
                return true;
        }
    }
    bool factor(double& v)
    {
        // Both signs and parentheses recurse through here, so this count limits the stack use of a
        // long run of "(" or "-". It drops again on return: a long sum of simple numbers stays
        // shallow. Leaving it raised on failure is harmless, because the failure ends the
        // evaluation.
        if (++fDepth > 200) // hostile nesting
            return false;
        bool ok = false;
        if (take(u'-')) {
            ok = factor(v);
            v = -v;
        } else if (take(u'+'))
            ok = factor(v);
        else if (take(u'('))
            ok = expr(v) && take(u')');
        else
            ok = number(v);
        --fDepth;
        return ok;
    }
    bool number(double& v)
    {
        skip();
        const qsizetype start = fPos;
        // Collects digits and points only and leaves the judgement of the run to the conversion.
        // An exponent is not part of a number: "1e3" stops at the "e", which run then rejects as
        // left-over text. An empty run fails too, as after the sign in "2+".
        while (fPos < fText.size() && (fText[fPos].isDigit() || fText[fPos] == u'.'))
            ++fPos;
        return fPos > start && platform::TryStrToFloat(fText.mid(start, fPos - start), v);
    }
    QString fText;
    qsizetype fPos = 0;
    int fDepth = 0;
};

} // namespace

bool QMRCalculate(const QString& Expression, double& Result)
{
    // Works on a local value so that Result keeps its old content when the expression fails.
    double v = 0;
    if (!Calculator(Expression).run(v))
        return false;
    Result = v;
    return true;
}

TQMRAdvSpinEdit::TQMRAdvSpinEdit(QWidget* parent) : QSpinBox(parent) {}

void TQMRAdvSpinEdit::SetComponentStyle(TTMSStyle AStyle)
{
    const auto p = paletteOf(AStyle);
    QMRApplyWidgetColors(this, p.Window, p.WindowText);
    update();
}

// ---------------------------------------------------------------------------

TQMRAdvOfficeRadioButton::TQMRAdvOfficeRadioButton(QWidget* parent)
    : QRadioButton(parent), fFontColor(platform::clWindowText)
{
}

void TQMRAdvOfficeRadioButton::setFontColor(TColor c)
{
    fFontColor = c;
    setTextColor(this, c);
}

void TQMRAdvOfficeRadioButton::SetComponentStyle(TTMSStyle AStyle)
{
    if (AStyle == tsOffice2019Gray) {
        setFontColor(QMRGreyStyleTextColor);
        update();
    }
}

TQMRAdvOfficeCheckBox::TQMRAdvOfficeCheckBox(QWidget* parent)
    : QCheckBox(parent), fFontColor(platform::clWindowText)
{
}

void TQMRAdvOfficeCheckBox::setFontColor(TColor c)
{
    fFontColor = c;
    setTextColor(this, c);
}

void TQMRAdvOfficeCheckBox::SetComponentStyle(TTMSStyle AStyle)
{
    if (AStyle == tsOffice2019Gray) {
        setFontColor(QMRGreyStyleTextColor);
        update();
    }
}

TQMRAdvOfficeRadioGroup::TQMRAdvOfficeRadioGroup(QWidget* parent) : TQMRAdvGroupBox(parent) {}

QStringList TQMRAdvOfficeRadioGroup::Items() const
{
    QStringList items;
    for (const auto* b : fButtons)
        items << b->text();
    return items;
}

void TQMRAdvOfficeRadioGroup::setItems(const QStringList& items)
{
    // A handler of a click may replace the items: the clicked button is still
    // in its signal, so buttons go once control is back in the event loop.
    for (auto* b : fButtons)
        dropButton(b);
    // The pointers leave the list before the event loop deletes the buttons, so no later call can
    // reach a deleted one. The index is reset before the new items are added.
    fButtons.clear();
    fItemIndex = -1;
    for (const QString& text : items)
        AddItem(text);
}

QString TQMRAdvOfficeRadioGroup::Item(int Index) const
{
    const auto* b = Button(Index);
    return b ? b->text() : QString();
}

void TQMRAdvOfficeRadioGroup::setItem(int Index, const QString& Text)
{
    if (auto* b = Button(Index))
        b->setText(Text);
}

int TQMRAdvOfficeRadioGroup::AddItem(const QString& Text)
{
    auto* b = new TQMRAdvOfficeRadioButton(this);
    b->setText(Text);
    // The group decides which item is checked, not Qt's auto-exclusive logic.
    b->setAutoExclusive(false);
    // A button added to a disabled group starts disabled. changeEvent lifts this when the group is
    // enabled again.
    b->setEnabled(isEnabled());
    connect(b, &QAbstractButton::clicked, this, [this, b] { buttonClicked(b); });
    fButtons.push_back(b);
    arrange();
    // Qt does not show a child that is added to an already visible parent, so an item added at run
    // time needs this. It is placed first, so it does not flash at the default position.
    b->show();
    return ItemCount() - 1;
}

void TQMRAdvOfficeRadioGroup::DeleteItem(int Index)
{
    if (Index < 0 || Index >= ItemCount())
        return;
    dropButton(fButtons[static_cast<std::size_t>(Index)]);
    fButtons.erase(fButtons.begin() + Index);
    // Later items move up by one, so the index moves with them: with item 3 selected, deleting
    // item 1 leaves 2. The button keeps its check mark and needs no update.
    if (fItemIndex == Index)
        fItemIndex = -1;
    else if (fItemIndex > Index)
        --fItemIndex;
    arrange();
}

// Takes a button out of use at once but leaves its deletion to the event loop. Disconnecting stops
// its clicks from reaching the group, and hiding it keeps it from showing among the newly arranged
// items meanwhile.
void TQMRAdvOfficeRadioGroup::dropButton(TQMRAdvOfficeRadioButton* b)
{
    b->disconnect(this);
    b->hide();
    b->deleteLater();
}

// Writes the state of every button, not just the old and new one. Qt emits clicked for user clicks
// and not for setChecked, so this does not lead back to buttonClicked.
void TQMRAdvOfficeRadioGroup::setItemIndex(int Index)
{
    if (Index < 0 || Index >= ItemCount())
        Index = -1;
    fItemIndex = Index;
    for (int i = 0; i < ItemCount(); ++i)
        fButtons[static_cast<std::size_t>(i)]->setChecked(i == Index);
}

void TQMRAdvOfficeRadioGroup::setColumns(int c)
{
    fColumns = c < 1 ? 1 : c;
    arrange();
}

TQMRAdvOfficeRadioButton* TQMRAdvOfficeRadioGroup::Button(int Index) const
{
    if (Index < 0 || Index >= ItemCount())
        return nullptr;
    return fButtons[static_cast<std::size_t>(Index)];
}

void TQMRAdvOfficeRadioGroup::buttonClicked(TQMRAdvOfficeRadioButton* button)
{
    const auto it = std::find(fButtons.begin(), fButtons.end(), button);
    if (it == fButtons.end())
        return;
    // The buttons are not exclusive, so clicking the checked one has just unchecked it; this call
    // checks it again. The index is set before OnClick, so a handler can read ItemIndex, and
    // nothing is used after the handler, which may have replaced the items.
    setItemIndex(static_cast<int>(it - fButtons.begin()));
    if (OnClick)
        OnClick(this);
}

void TQMRAdvOfficeRadioGroup::resizeEvent(QResizeEvent* e)
{
    TQMRAdvGroupBox::resizeEvent(e);
    // OnResize has already run in the base class, so a column count changed by a handler is
    // included in this layout.
    arrange();
}

void TQMRAdvOfficeRadioGroup::changeEvent(QEvent* e)
{
    TQMRAdvGroupBox::changeEvent(e);
    // The group's state is written to each button, so enabling the group also enables a button
    // that was disabled on its own.
    if (e->type() == QEvent::EnabledChange)
        for (auto* b : fButtons)
            b->setEnabled(isEnabled());
}

void TQMRAdvOfficeRadioGroup::arrange()
{
    // Items fill the columns top to bottom; every cell has the same size.
    const int count = ItemCount();
    if (count == 0)
        return;
    // Rounds up: 7 items in 3 columns need 3 rows, and item 4 lands in column 1, row 1. Filling by
    // rows can leave columns empty: 4 items in 3 columns make 2 rows and use only two of them.
    const int rows = (count + fColumns - 1) / fColumns;
    const int top = 18;
    const int left = 8;
    // Margins are subtracted before dividing; the lower limit of 1 keeps the sizes positive when
    // the box is very small or not laid out yet.
    const int cellWidth = std::max(1, (width() - 2 * left) / fColumns);
    const int cellHeight = std::max(1, (height() - top - 4) / rows);
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        fButtons[static_cast<std::size_t>(i)]->setGeometry(left + column * cellWidth, top + row * cellHeight,
                                                           cellWidth, std::min(cellHeight, 24));
    }
}

// ---------------------------------------------------------------------------

TQMRCustomLabel::TQMRCustomLabel(QWidget* parent)
    : QLabel(parent), fFontColor(platform::clWindowText), fColor(platform::clBtnFace)
{
    applyFont();
}

void TQMRCustomLabel::applyFont()
{
    QFont f = font();
    // Both signs lead to the same pixel size, so -11 gives 11 pixels. Zero leaves the font size as
    // it is, since setPixelSize needs a positive number.
    const int px = fFontHeight < 0 ? -fFontHeight : fFontHeight;
    if (px > 0)
        f.setPixelSize(px);
    setFont(f);
}

void TQMRCustomLabel::setFontHeight(int h)
{
    fFontHeight = h;
    fCurrentFontHeight = h;
    applyFont();
}

void TQMRCustomLabel::setFontColor(TColor c)
{
    fFontColor = c;
    setTextColor(this, c);
}

void TQMRCustomLabel::setColor(TColor c)
{
    fColor = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::ColorToQColor(c));
    setPalette(pal);
    update();
}

void TQMRCustomLabel::ChangeScale(int M, int D)
{
    // A form being loaded sets its own heights, so scaling is ignored until then; a zero divisor
    // is ignored too.
    if (fLoading || D == 0)
        return;
    // The product is formed as a double and rounded once, after the division: a height of -12 at
    // 144/96 becomes -18.
    fFontHeight = platform::RoundToInt(static_cast<double>(M) * fCurrentFontHeight / D);
    fCurrentFontHeight = fFontHeight;
    applyFont();
}

// ---------------------------------------------------------------------------

TQMRNegLabel::TQMRNegLabel(QWidget* parent) : TQMRCustomLabel(parent), FPositiveFontColor(fFontColor)
{
    // paintEvent fills the whole rectangle itself, so Qt need not fill it beforehand.
    setAutoFillBackground(false);
}

void TQMRNegLabel::setFontColor(TColor c)
{
    TQMRCustomLabel::setFontColor(c);
    FPositiveFontColor = c;
    update();
}

// Compares the current colours each time, so it does not matter in which order background and font
// colours are set. The match is exact: a slightly different red counts as positive.
TColor TQMRNegLabel::TextColor() const
{
    return fColor == FNegativeColor ? FNegativeFontColor : FPositiveFontColor;
}

void TQMRNegLabel::Loaded()
{
    // Scales the current size, so it is meant to run once per label: at 144 pixels per inch a
    // width of 100 becomes 150, and a second call would make it 225.
    const int ppi = platform::ScreenPixelsPerInch();
    resize(platform::MulDiv(width(), ppi, 96), platform::MulDiv(height(), ppi, 96));
}

// Replaces QLabel's painting entirely. The text is drawn as plain text, and a pixmap set on the
// label would not appear.
void TQMRNegLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), platform::ColorToQColor(fColor));
    p.setFont(font());
    int flags = static_cast<int>(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect r = contentsRect();
    QString caption = text();
    // Shortening with an ellipsis works on a single line, so wrapped text is left whole.
    if (!wordWrap())
        caption = fontMetrics().elidedText(caption, Qt::ElideRight, r.width());
    // A disabled caption looks engraved: a light copy one pixel down and to the right, then the
    // shadow-coloured text over it. The order matters, as the last drawing lies on top.
    if (!isEnabled()) {
        p.setPen(platform::ColorToQColor(platform::clBtnHighlight));
        p.drawText(r.translated(1, 1), flags, caption);
        p.setPen(platform::ColorToQColor(platform::clBtnShadow));
    } else {
        p.setPen(platform::ColorToQColor(TextColor()));
    }
    p.drawText(r, flags, caption);
}

// ---------------------------------------------------------------------------

TQMRAdvLabel::TQMRAdvLabel(QWidget* parent) : TQMRCustomLabel(parent) {}

void TQMRAdvLabel::SetComponentStyle(TTMSStyle AStyle)
{
    // The grey values have three equal components, so the BGR order makes no difference to them.
    // Styles without a case return to the system text colour, which also undoes an earlier grey.
    switch (AStyle) {
    case tsOffice2016White:
    case tsOffice2019White: setFontColor(0x505050); break;
    case tsOffice2016Black:
    case tsOffice2019Black: setFontColor(0xA6A6A6); break;
    case tsOffice2019Gray: setFontColor(0x424242); break;
    default: setFontColor(platform::clWindowText); break;
    }
    update();
}
