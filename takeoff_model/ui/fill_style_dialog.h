#pragma once
// Fill patterns: the fill codes stored in styles, cells, drawings and
// annotations, the swatch that shows a code, and the pattern grid of the
// "Select Fill Pattern" dialog.
//
//   code 0        solid: the colour
//   code 1        none: nothing (a swatch stays white)
//   codes 2..53   hatch patterns (CreateFillBrush)
//   code 255      stored by older files; painted as hatch style 8
// Any other code paints no fill.
//
// The grid has 8 columns and 7 rows; cell k = row * 8 + column. Cell 0 is
// code 1 (empty white), cells 1..52 codes k + 1 (black hatch), cell 53 code
// 0 (solid black); the place of cells 54 and 55 is one area in the button
// panel's colour and selects nothing.
#include "foundation/base_dialog.h"
#include "foundation/qmr_base_const.h"
#include "platform/ui/graphics.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPainter;
class QToolButton;

inline constexpr int FillGridColumns = 8;
inline constexpr int FillGridRows = 7;
inline constexpr int FillCellCount = 54; // cells that select a code
inline constexpr int MaxFillCode = 53;

// The code a grid cell selects: 1 for cell 0, 0 for cell 53, k + 1 for
// 1..52; -1 for any other k (not a cell).
int FillCodeOfCell(int k);
// The cell of a code 0..53; -1 for any other code.
int CellOfFillCode(int FillCode);
// The cell under a point of a grid of the given client size; -1 outside the
// 54 cells.
int FillCellAt(QPoint P, QSize ClientSize);
// True for the codes a user may choose or type: 0 to 53.
bool IsSelectableFillCode(int FillCode);
// A typed code: true and the code when the text is an integer 0..53.
bool ParseTypedFillCode(const QString& Text, int& FillCode);

// The swatch of a code: Rect filled white, then code 0 the opaque colour,
// code 1 nothing more, any other code its hatch in the colour on the white
// (codes without a pattern leave it white).
void PaintFillSwatch(QPainter& Canvas, const QRect& Rect, int FillCode, TColor Color);

// The pattern grid in a client area of ClientSize: white, black grid lines,
// every cell's pattern one pixel inside its lines, the place of cells 54 and
// 55 in PanelColor.
void PaintFillPatternGrid(QPainter& Canvas, QSize ClientSize, TColor PanelColor);

// The pattern grid as a widget: paints itself and reports the code of a
// clicked cell (clicks outside the 54 cells are ignored).
class TFillPatternGrid : public QWidget {
    Q_OBJECT
public:
    explicit TFillPatternGrid(QWidget* parent = nullptr);

    TColor PanelColor() const { return fPanelColor; }
    void setPanelColor(TColor c);
    // The last mouse position over the grid.
    QPoint MousePos() const { return QPoint(fMouseX, fMouseY); }

    // Raised with the code of a clicked cell.
    std::function<void(int FillCode)> OnSelect;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TColor fPanelColor = platform::clBtnFace;
    int fMouseX = 0;
    int fMouseY = 0;
};

// The sample of the selected code: PaintFillSwatch over the whole widget
// when the code is 0..53, else nothing.
class TFillSample : public QWidget {
    Q_OBJECT
public:
    explicit TFillSample(QWidget* parent = nullptr);
    int FillPattern() const { return fFillPattern; }
    void setFillPattern(int v);
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int fFillPattern = 1;
    TColor fLineColor = platform::clBlack;
};

// ---------------------------------------------------------------------------
// The "Select Fill Pattern" dialog
// ---------------------------------------------------------------------------

// The grid fills the main area; under OK and Cancel the label "Selected:"
// and a framed sample of the chosen code. Its position is kept in the
// settings section "Fill Style Dialog" (default size 428 x 327).
class TdlgAdvFillStyle : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvFillStyle(QWidget* parent = nullptr);

    TFillPatternGrid* PaintBox1 = nullptr;
    QFrame* Panel2 = nullptr;
    TFillSample* PaintBox2 = nullptr;
    QLabel* Label1 = nullptr;

    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v);
    int FillPattern() const { return fFillPattern; }
    // Stores the code and shows it in the sample at once.
    void setFillPattern(int v);

protected:
    void pnlButtonsResize() override;
    void AlignPanels() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TColor fLineColor = platform::clBlack;
    int fFillPattern = 1;
};

// An edit with a button that shows the swatch of a fill code and opens the
// fill-style dialog. Typing a code 0..53 selects it; other text is ignored.
class TQMRAdvFillStyleLookup : public QLineEdit, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvFillStyleLookup(QWidget* parent = nullptr);

    // The dialog the button opens (not owned; forgotten when destroyed).
    TdlgAdvFillStyle* SelectFillDialog() const { return FSelectFillDialog; }
    void setSelectFillDialog(TdlgAdvFillStyle* d) { FSelectFillDialog = d; }
    TColor FillColor() const { return FFillColor; }
    void setFillColor(TColor c);
    int SelectedFill() const { return fSelectedFill; }
    // Stores a different code and repaints; the same code changes nothing.
    virtual void SetSelectedFill(int Value);
    // Shows a code without raising OnChange.
    void SetSelection(int AFill);
    // The UI style's border colour, then a repaint.
    void SetStyle(TTMSStyle AStyle);
    TColor BorderColor() const { return fBorderColor; }
    QToolButton* Button() const { return fButton; }
    // How often the control was repainted through a code change (for tests).
    int RepaintCount() const { return fRepaints; }

    // The form's handlers: a button handler replaces the dialog; OnChange
    // follows the control's own handling of typed text; OnExit when the
    // control loses the focus.
    TNotifyEvent OnClickBtn;
    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

    // The button's action (also what a click runs).
    void ClickBtn();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void textChange();
    void repaintSwatch();

    int fSelectedFill = 1;
    QPointer<TdlgAdvFillStyle> FSelectFillDialog;
    TColor FFillColor = platform::clBlack;
    bool fInhibitChange = false;
    TColor fBorderColor = 0;
    QToolButton* fButton = nullptr;
    int fRepaints = 0;
};
