#pragma once
// The themed controls every form uses: Qt widgets that follow the selected
// UI style (TTMSStyle). SetComponentStyle first applies the style's own
// scheme (platform::StylePalette) and then this system's adjustments, mostly
// for the Office 2016 and 2019 grey styles. A few controls add a feature: a
// combo box that draws style swatches, a combo box of rounding steps per unit
// system, an edit with a numeric range check, and labels that scale their
// font and colour their text by their background.
//
// Colours are BGR integers (TColor); each control keeps the colours it was
// given and paints with them.
#include "foundation/drawing_helpers.h"
#include "foundation/qmr_base_const.h"
#include "platform/ui/image_list.h"
#include "platform/ui/styles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>
#include <vector>

// The text colour of the grey styles.
inline constexpr TColor QMRGreyStyleTextColor = 0x232425;

// Sets a widget's background and text colours in its palette.
void QMRApplyWidgetColors(QWidget* w, TColor background, TColor text);

class TQMRAdvGlowButton : public QPushButton {
    Q_OBJECT
public:
    explicit TQMRAdvGlowButton(QWidget* parent = nullptr);
    TColor Color() const { return fColor; }
    TColor FontColor() const { return fFontColor; }
    void SetComponentStyle(TTMSStyle AStyle);

private:
    TColor fColor;
    TColor fFontColor;
};

// A combo box with the style's border, background, text and label colours.
class TQMRAdvComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TQMRAdvComboBox(QWidget* parent = nullptr);

    TColor BorderColor() const { return fBorderColor; }
    void setBorderColor(TColor c);
    TColor Color() const { return fColor; }
    void setColor(TColor c);
    TColor FontColor() const { return fFontColor; }
    void setFontColor(TColor c);
    // The colour of the combo's caption label.
    TColor LabelFontColor() const { return fLabelFontColor; }
    void setLabelFontColor(TColor c) { fLabelFontColor = c; }
    bool Flat() const { return fFlat; }
    void setFlat(bool on) { fFlat = on; }
    // The shared panel styler (not owned; forgotten when it is destroyed).
    platform::PanelStyler* Styler() const { return fStyler; }
    void setStyler(platform::PanelStyler* s) { fStyler = s; }

    virtual void SetComponentStyle(TTMSStyle AStyle);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TColor fBorderColor;
    TColor fColor;
    TColor fFontColor;
    TColor fLabelFontColor;
    bool fFlat = false;
    QPointer<platform::PanelStyler> fStyler;
};

// A combo box listing styles: each item shows its text up to the first tab
// and, except the item "Custom", a swatch image from the image list.
class TQMRAdvStyleComboBox : public QComboBox {
    Q_OBJECT
public:
    // Draws an item in place of the built-in drawing when assigned.
    using TDrawItemEvent =
        std::function<void(TQMRAdvStyleComboBox* Control, int Index, const QRect& Rect, bool Selected, QPainter& Canvas)>;

    explicit TQMRAdvStyleComboBox(QWidget* parent = nullptr);

    // The swatch images (not owned; the owner keeps the list alive while set).
    const platform::ImageList* ImageList() const { return fImageList; }
    void setImageList(const platform::ImageList* list);
    int ImageOffset() const { return fImageOffset; }
    void setImageOffset(int offset) { fImageOffset = offset; }
    platform::PanelStyler* Styler() const { return fStyler; }
    void setStyler(platform::PanelStyler* s) { fStyler = s; }
    TColor BorderColor() const { return fBorderColor; }
    TColor Color() const { return fColor; }
    void setColor(TColor c) { fColor = c; }
    TColor FontColor() const { return fFontColor; }
    void setFontColor(TColor c) { fFontColor = c; }

    TDrawItemEvent OnDrawItem;

    void SetComponentStyle(TTMSStyle AStyle);
    // Paints item `Index` into `Rect`.
    void DrawItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected);
    // Installs the item painter on the list before it first opens.
    void showPopup() override;

private:
    bool fDelegateSet = false;
    const platform::ImageList* fImageList = nullptr;
    int fImageOffset = 0;
    QPointer<platform::PanelStyler> fStyler;
    TColor fBorderColor;
    TColor fColor;
    TColor fFontColor;
};

// The rounding step of a measurement, listed for a unit system (1 and 3
// feet and inches, 2 metric).
class TQMRAdvRoundingCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TQMRAdvRoundingCombo(QWidget* parent = nullptr);

    int Units() const { return FUnits; }
    // The units last loaded (0 after creation).
    int Tag() const { return fTag; }
    // Loads the list of `AUnits` and takes them as Units; nothing when they
    // are the units last loaded. -2, -3 and -4 count as 1.
    void LoadList(int AUnits);
    // The same list change without touching Units.
    void LoadItems(int AUnits);
    // The rounding code of the selection (feet and inches: None 0, 2' 7,
    // 1' 1, 8" 5, 6" 2, 4" 3, 3" 4, 1" 6; other units: the item index).
    int Rounding() const;
    // Selects the item of a code; an unknown code selects "None".
    void setRounding(int Value);

private:
    bool loadItems(int AUnits);
    int FUnits = 1;
    int fTag = 0;
};

// A tree combo box: its style is set through SetStyle only.
class TQMRAdvTreeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TQMRAdvTreeCombo(QWidget* parent = nullptr);
    TColor BorderColor() const { return fBorderColor; }
    void setBorderColor(TColor c) { fBorderColor = c; update(); }
    // The colour of the drop-down button.
    TColor ButtonColor() const { return fButtonColor; }
    // Does nothing: the tree combo is styled by SetStyle.
    void SetComponentStyle(TTMSStyle AStyle);
    void SetStyle(TTMSStyle AStyle);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TColor fBorderColor;
    TColor fButtonColor;
};

class TQMRAdvGroupBox : public QGroupBox, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvGroupBox(QWidget* parent = nullptr);
    TColor BorderColor() const { return fBorderColor; }
    void setBorderColor(TColor c);
    int BorderWidth() const { return fBorderWidth; }
    void setBorderWidth(int w);
    TColor Color() const { return fColor; }
    TColor FontColor() const { return fFontColor; }
    void setFontColor(TColor c);
    // Raised after every resize, with the group box as Sender.
    std::function<void(TObject* Sender)> OnResize;

    void SetComponentStyle(TTMSStyle AStyle);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TColor fBorderColor;
    int fBorderWidth = 0;
    TColor fColor;
    TColor fFontColor;
};

// An edit with an optional numeric range check: with MinMaxEnable the text
// must be a number written with "." in [MinValue, MaxValue]; otherwise it is
// not valid and an error marker underlines it.
class TQMRAdvEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQMRAdvEdit(QWidget* parent = nullptr);
    double MinValue() const { return fMinValue; }
    void setMinValue(double v) { fMinValue = v; }
    double MaxValue() const { return fMaxValue; }
    void setMaxValue(double v) { fMaxValue = v; }
    bool MinMaxEnable() const { return fMinMaxEnable; }
    void setMinMaxEnable(bool on) { fMinMaxEnable = on; }
    TColor BorderColor() const { return fBorderColor; }

    // Whether the text is valid; updates the error marker.
    bool Validate();
    bool IsValid() const;
    bool ErrorMarkerVisible() const { return fErrorMarker; }

    void SetComponentStyle(TTMSStyle AStyle);
    void SetStyle(TTMSStyle AStyle);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    double fMinValue = 0;
    double fMaxValue = 0;
    bool fMinMaxEnable = false;
    bool fErrorMarker = false;
    TColor fBorderColor;
};

// An edit of a floating-point value. It keeps the full value it was given or
// read from the user's typing; the text only shows it with Decimals decimals
// (the user's decimal separator), so a value such as 3/16 is not rounded by
// being shown. Typing accepts "." and the user's separator; text that is no
// number leaves the value as it was. OnChange is raised whenever the value
// changes, by typing or by setValue. With Calculator on, a button in the edit
// drops down a line in which an arithmetic expression (+ - * / and
// parentheses) can be entered; Enter takes its result as the value.
class TQMRAdvFloatEdit : public TQMRAdvEdit, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvFloatEdit(QWidget* parent = nullptr);

    double Value() const { return fValue; }
    void setValue(double v);
    int Decimals() const { return fDecimals; }
    // 0 to 15; the text is shown again.
    void setDecimals(int d);
    bool Calculator() const { return fCalculator != nullptr; }
    void setCalculator(bool on);
    // Opens the calculator line below the edit (nothing without Calculator);
    // returns it.
    QLineEdit* DropDownCalculator();

    TNotifyEvent OnChange;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showValue();
    void textTyped(const QString& text);
    double fValue = 0;
    int fDecimals = 2;
    QAction* fCalculator = nullptr;
    QPointer<QLineEdit> fCalcLine;
};

// Evaluates an arithmetic expression of numbers written with ".", + - * /,
// unary signs and parentheses. False for a malformed expression or a
// division by zero.
bool QMRCalculate(const QString& Expression, double& Result);

class TQMRAdvSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TQMRAdvSpinEdit(QWidget* parent = nullptr);
    void SetComponentStyle(TTMSStyle AStyle);
};

class TQMRAdvOfficeRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TQMRAdvOfficeRadioButton(QWidget* parent = nullptr);
    TColor FontColor() const { return fFontColor; }
    void setFontColor(TColor c);
    void SetComponentStyle(TTMSStyle AStyle);

private:
    TColor fFontColor;
};

class TQMRAdvOfficeCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TQMRAdvOfficeCheckBox(QWidget* parent = nullptr);
    TColor FontColor() const { return fFontColor; }
    void setFontColor(TColor c);
    void SetComponentStyle(TTMSStyle AStyle);

private:
    TColor fFontColor;
};

// A group box of radio items laid out in columns (filled column by column).
// Items can be added and removed at run time. Setting ItemIndex checks an
// item without raising OnClick; a click of the user checks it and then
// raises OnClick with the group as Sender.
class TQMRAdvOfficeRadioGroup : public TQMRAdvGroupBox {
    Q_OBJECT
public:
    explicit TQMRAdvOfficeRadioGroup(QWidget* parent = nullptr);

    int ItemCount() const { return static_cast<int>(fButtons.size()); }
    QStringList Items() const;
    // Replaces all items; the selection becomes -1.
    void setItems(const QStringList& items);
    QString Item(int Index) const;
    // Renames an item; an index out of range changes nothing.
    void setItem(int Index, const QString& Text);
    // Appends an item and returns its index.
    int AddItem(const QString& Text);
    // Removes an item; the selection follows the item it was on, or becomes
    // -1 when that item is removed. An index out of range changes nothing.
    void DeleteItem(int Index);
    void ClearItems() { setItems({}); }

    // The checked item, -1 for none.
    int ItemIndex() const { return fItemIndex; }
    // Checks item `Index` (-1 or out of range: none) without raising OnClick.
    void setItemIndex(int Index);
    int Columns() const { return fColumns; }
    // Values below 1 count as 1.
    void setColumns(int c);
    TQMRAdvOfficeRadioButton* Button(int Index) const;

    TNotifyEvent OnClick;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void arrange();
    void buttonClicked(TQMRAdvOfficeRadioButton* button);
    void dropButton(TQMRAdvOfficeRadioButton* b);
    std::vector<TQMRAdvOfficeRadioButton*> fButtons;
    int fItemIndex = -1;
    int fColumns = 1;
};

// A label whose font height scales from the height it was given, so repeated
// rescaling does not accumulate rounding.
class TQMRCustomLabel : public QLabel {
    Q_OBJECT
public:
    explicit TQMRCustomLabel(QWidget* parent = nullptr);

    // Font height in pixels (negative: em height, as forms give it).
    int FontHeight() const { return fFontHeight; }
    // Sets the font height and remembers it as the height to scale from.
    void setFontHeight(int h);
    int FCurrentFontHeight() const { return fCurrentFontHeight; }
    TColor FontColor() const { return fFontColor; }
    virtual void setFontColor(TColor c);
    TColor Color() const { return fColor; }
    void setColor(TColor c);
    bool Loading() const { return fLoading; }
    void setLoading(bool on) { fLoading = on; }

    // Rescaling by M/D (a DPI change): font height := Round(M * remembered / D).
    void ChangeScale(int M, int D);

protected:
    void applyFont();
    int fFontHeight = -11;
    int fCurrentFontHeight = -11;
    TColor fFontColor;
    TColor fColor;
    bool fLoading = false;
};

// A label painted in NegativeFontColor (yellow) while its background is
// NegativeColor (red), else in PositiveFontColor (its font colour).
class TQMRNegLabel : public TQMRCustomLabel {
    Q_OBJECT
public:
    explicit TQMRNegLabel(QWidget* parent = nullptr);
    TColor NegativeColor() const { return FNegativeColor; }
    void setNegativeColor(TColor c) { FNegativeColor = c; update(); }
    TColor NegativeFontColor() const { return FNegativeFontColor; }
    void setNegativeFontColor(TColor c) { FNegativeFontColor = c; update(); }
    TColor PositiveFontColor() const { return FPositiveFontColor; }
    void setFontColor(TColor c) override;
    // The colour the caption is painted in.
    TColor TextColor() const;
    // After loading: width and height scaled by the screen's pixels per inch / 96.
    void Loaded();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TColor FNegativeColor = 0x0000FF;
    TColor FNegativeFontColor = 0x00FFFF;
    TColor FPositiveFontColor;
};

class TQMRAdvLabel : public TQMRCustomLabel {
    Q_OBJECT
public:
    explicit TQMRAdvLabel(QWidget* parent = nullptr);
    void SetComponentStyle(TTMSStyle AStyle);
};
