/*
 * Converts between fill codes and cells of the pattern grid, paints both, and lets a user pick a
 * code by clicking a cell or by typing it. In the dialog a mouse press travels from the grid
 * through OnSelect into the stored pattern and the sample, and the lookup edit takes it over only
 * when the modal run returns mrOk. Painting and hit testing derive the cell size by the same
 * integer division, so the two must change together.
 */
#include "takeoff_model/ui/fill_style_dialog.h"

#include "foundation/widget_helpers.h"
#include "foundation/drawing_helpers.h"
#include "platform/core/numbers.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <QPainter>

// Between the two special cells a code is one ahead of its cell, so cell 9 gives code 10.
// CellOfFillCode is the exact inverse and has to be edited along with this.
int FillCodeOfCell(int k)
{
    if (k == 0)
        return 1;
    if (k == 53)
        return 0;
    if (k >= 1 && k <= 52)
        return k + 1;
    return -1;
}

int CellOfFillCode(int FillCode)
{
    if (FillCode == 1)
        return 0;
    if (FillCode == 0)
        return 53;
    if (FillCode >= 2 && FillCode <= 53)
        return FillCode - 1;
    return -1;
}

int FillCellAt(QPoint P, QSize ClientSize)
{
    // Rounding down leaves a strip that belongs to no cell: at 428 pixels wide a column is 53
    // pixels, so x = 424 gives column 8, which is rejected below.
    const int cw = ClientSize.width() / FillGridColumns;
    const int ch = ClientSize.height() / FillGridRows;
    // Must precede the divisions: a client under 8 pixels wide or 7 high makes a zero divisor, and
    // x = -3 would round toward zero into column 0.
    if (cw <= 0 || ch <= 0 || P.x() < 0 || P.y() < 0)
        return -1;
    const int column = P.x() / cw;
    const int row = P.y() / ch;
    if (column >= FillGridColumns || row >= FillGridRows)
        return -1; // the strip right of or below the last whole cell
    const int k = row * FillGridColumns + column;
    // Row 6 with column 6 or 7 gives 54 or 55, inside the grid but no cell.
    return k < FillCellCount ? k : -1;
}

bool IsSelectableFillCode(int FillCode)
{
    return FillCode >= 0 && FillCode <= MaxFillCode;
}

bool ParseTypedFillCode(const QString& Text, int& FillCode)
{
    int v = 0;
    // Spaces around the number are accepted. On failure FillCode keeps the caller's value, so "54"
    // changes nothing.
    if (!platform::TryStrToInt(Text.trimmed(), v) || !IsSelectableFillCode(v))
        return false;
    FillCode = v;
    return true;
}

void PaintFillSwatch(QPainter& Canvas, const QRect& Rect, int FillCode, TColor Color)
{
    Canvas.save();
    Canvas.fillRect(Rect, Qt::white);
    if (FillCode == 0) {
        Canvas.fillRect(Rect, ColorToGPColor(Color));
    } else if (FillCode != 1) {
        const QBrush brush = CreateFillBrush(Color, FillCode, false);
        if (brush.style() != Qt::NoBrush)
            Canvas.fillRect(Rect, brush);
    }
    Canvas.restore();
}

void PaintFillPatternGrid(QPainter& Canvas, QSize ClientSize, TColor PanelColor)
{
    const int w = ClientSize.width();
    const int h = ClientSize.height();
    const int cw = w / FillGridColumns;
    const int ch = h / FillGridRows;
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.fillRect(QRect(0, 0, w, h), Qt::white);
    if (cw <= 0 || ch <= 0) {
        Canvas.restore();
        return;
    }
    // Lines end one pixel before their end point, as pen lines do.
    Canvas.setPen(QPen(Qt::black, 1));
    for (int y = ch; y < h; y += ch)
        Canvas.drawLine(0, y, FillGridColumns * cw - 1, y);
    for (int x = cw; x < w; x += cw) {
        // The line between the last two columns stops above the bottom row, where cells 54 and 55
        // share one undivided area.
        const int bottom = x == 7 * cw ? 6 * ch - 1 : FillGridRows * ch;
        Canvas.drawLine(x, 0, x, bottom - 1);
    }
    // Cell 0 is left out because its code means no fill and the white background already shows
    // that.
    for (int k = 1; k < FillCellCount; ++k) {
        const int x = (k % FillGridColumns) * cw;
        const int y = (k / FillGridColumns) * ch;
        const QRect cell(x + 1, y + 1, cw - 2, ch - 2);
        if (cell.isEmpty())
            continue;
        const int code = FillCodeOfCell(k);
        if (code == 0)
            Canvas.fillRect(cell, Qt::black);
        else
            Canvas.fillRect(cell, CreateFillBrush(platform::clBlack, code, false));
    }
    // Painted after the lines, so it also covers the parts of them that run along its top and left
    // edges.
    Canvas.fillRect(QRect(6 * cw, 6 * ch, 2 * cw, ch), platform::ColorToQColor(PanelColor));
    Canvas.restore();
}

// ---------------------------------------------------------------------------

TFillPatternGrid::TFillPatternGrid(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void TFillPatternGrid::setPanelColor(TColor c)
{
    fPanelColor = c;
    update();
}

void TFillPatternGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFillPatternGrid(p, size(), fPanelColor);
}

void TFillPatternGrid::mouseMoveEvent(QMouseEvent* e)
{
    fMouseX = e->position().toPoint().x();
    fMouseY = e->position().toPoint().y();
    QWidget::mouseMoveEvent(e);
}

void TFillPatternGrid::mousePressEvent(QMouseEvent* e)
{
    // A press can arrive without a move before it, so the position is taken afresh.
    fMouseX = e->position().toPoint().x();
    fMouseY = e->position().toPoint().y();
    const int k = FillCellAt(QPoint(fMouseX, fMouseY), size());
    if (k >= 0 && OnSelect)
        OnSelect(FillCodeOfCell(k));
    QWidget::mousePressEvent(e);
}

// ---------------------------------------------------------------------------

TFillSample::TFillSample(QWidget* parent) : QWidget(parent) {}

void TFillSample::setFillPattern(int v)
{
    fFillPattern = v;
    repaint(); // writing the pattern shows it at once
}

void TFillSample::setLineColor(TColor v)
{
    fLineColor = v;
    update();
}

void TFillSample::paintEvent(QPaintEvent*)
{
    // A code such as 255 leaves the widget's background showing, whereas PaintFillSwatch would
    // first paint the area white.
    if (!IsSelectableFillCode(fFillPattern))
        return;
    QPainter p(this);
    PaintFillSwatch(p, rect(), fFillPattern, fLineColor);
}

// ---------------------------------------------------------------------------
// TdlgAdvFillStyle
// ---------------------------------------------------------------------------

TdlgAdvFillStyle::TdlgAdvFillStyle(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvFillStyle"));
    SetDialogCaption(QStringLiteral("Select Fill Pattern"));
    PosSaver->setDefaultWidth(428);
    PosSaver->setDefaultHeight(327);

    PaintBox1 = new TFillPatternGrid(pnlDlgMain);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setPanelColor(platform::QColorToColor(pnlButtons->palette().color(QPalette::Window)));
    // A click changes the dialog's code at once, not on OK, and the change stays after Cancel. A
    // caller therefore has to check the modal result before it reads FillPattern.
    PaintBox1->OnSelect = [this](int code) {
        fFillPattern = code;
        PaintBox2->setFillPattern(code);
    };

    Label1 = new QLabel(QStringLiteral("Selected:"), pnlButtons);
    Label1->setObjectName(QStringLiteral("Label1"));
    Panel2 = new QFrame(pnlButtons);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setLineWidth(1);
    PaintBox2 = new TFillSample(Panel2);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));

    // FormCreate
    setTabOrder(btnOK, btnCancel);
    SetINISection(QStringLiteral("Fill Style Dialog"));
    SetUseINI(true);
    resize(428, 327);
    AlignPanels();
    pnlButtonsResize();
}

void TdlgAdvFillStyle::setLineColor(TColor v)
{
    fLineColor = v;
    PaintBox2->setLineColor(v);
}

void TdlgAdvFillStyle::setFillPattern(int v)
{
    fFillPattern = v;
    PaintBox2->setFillPattern(v);
}

void TdlgAdvFillStyle::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    if (PaintBox1)
        PaintBox1->setGeometry(pnlDlgMain->rect());
}

void TdlgAdvFillStyle::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    if (!Panel2)
        return;
    // The sample starts 16 pixels below Cancel and ends 16 above the panel's bottom.
    const int top = btnCancel->geometry().bottom() + 1 + 16;
    // QRect::bottom is the last row inside the button, hence the + 1 above: Cancel at y 40 with
    // height 25 has bottom 64, so the sample starts at 81. In a panel 275 high it ends at 259 and
    // is 178 high.
    const int bottom = pnlButtons->height() - 16;
    const int left = btnCancel->x();
    const int width = btnCancel->width();
    Label1->setGeometry(left, top - Label1->sizeHint().height() - 1, width, Label1->sizeHint().height());
    // Clamped so that a panel too low for the sample gives no height instead of a negative one.
    Panel2->setGeometry(left, top, width, std::max(0, bottom - top));
    PaintBox2->setGeometry(Panel2->contentsRect());
}

void TdlgAdvFillStyle::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBasePanelNP::resizeEvent(e);
    if (PaintBox2)
        PaintBox2->update();
}

// ---------------------------------------------------------------------------
// TQMRAdvFillStyleLookup
// ---------------------------------------------------------------------------

TQMRAdvFillStyleLookup::TQMRAdvFillStyleLookup(QWidget* parent) : QLineEdit(parent)
{
    fButton = new QToolButton(this);
    fButton->setText(QStringLiteral("..."));
    fButton->setCursor(Qt::ArrowCursor);
    fButton->setFocusPolicy(Qt::NoFocus);
    connect(fButton, &QToolButton::clicked, this, [this] { ClickBtn(); });
    connect(this, &QLineEdit::textChanged, this, [this] { textChange(); });
    SetStyle(tsWindows10);
}

void TQMRAdvFillStyleLookup::setFillColor(TColor c)
{
    FFillColor = c;
    repaintSwatch();
}

void TQMRAdvFillStyleLookup::repaintSwatch()
{
    // Counts requests, not paint events, since Qt may merge several updates into one paint.
    ++fRepaints;
    update();
}

void TQMRAdvFillStyleLookup::SetSelectedFill(int Value)
{
    if (Value == fSelectedFill)
        return;
    fSelectedFill = Value;
    repaintSwatch();
}

void TQMRAdvFillStyleLookup::SetSelection(int AFill)
{
    // The former flag is put back, rather than false, so that a call nested in another silent
    // change does not lift the outer one.
    const bool was = fInhibitChange;
    fInhibitChange = true;
    SetSelectedFill(AFill);
    fInhibitChange = was;
}

void TQMRAdvFillStyleLookup::SetStyle(TTMSStyle AStyle)
{
    fBorderColor = StyleBorderColor(AStyle);
    update();
}

void TQMRAdvFillStyleLookup::ClickBtn()
{
    if (OnClickBtn) {
        OnClickBtn(this);
        return;
    }
    if (!FSelectFillDialog)
        return;
    // Seeding the dialog discards whatever code an earlier, cancelled run left in it.
    FSelectFillDialog->setFillPattern(fSelectedFill);
    if (FSelectFillDialog->ShowModal() != mrOk || FSelectFillDialog->FillPattern() == fSelectedFill)
        return;
    fInhibitChange = true;
    SetSelectedFill(FSelectFillDialog->FillPattern());
    fInhibitChange = false;
}

void TQMRAdvFillStyleLookup::textChange()
{
    // The flag holds back only the parsing. OnChange below follows each text change, whether or
    // not the text is a code, and by then SelectedFill already has a valid typed one.
    if (!fInhibitChange) {
        int code = 0;
        if (ParseTypedFillCode(text(), code))
            SetSelectedFill(code);
        update();
    }
    if (OnChange)
        OnChange(this);
}

void TQMRAdvFillStyleLookup::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (OnExit)
        OnExit(this);
}

void TQMRAdvFillStyleLookup::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    // A square as tall as the edit, at its right end: an edit of 120 by 22 puts the button at x
    // 98.
    const int h = height();
    fButton->setGeometry(width() - h, 0, h, h);
}

void TQMRAdvFillStyleLookup::paintEvent(QPaintEvent* e)
{
    // The base class draws first and the swatch then covers its text, leaving a margin of two
    // pixels. With the button at x 98 and a height of 22 it spans x 2 to 95 and y 2 to 19.
    QLineEdit::paintEvent(e);
    QRect r = rect();
    r.setRight(fButton->x() - 1);
    r.adjust(2, 2, -2, -2);
    if (r.isEmpty())
        return;
    QPainter p(this);
    PaintFillSwatch(p, r, fSelectedFill, FFillColor);
}
