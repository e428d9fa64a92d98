/*
 * Lets the user choose a colour in a dialog, take a similar named one in a small second dialog, or
 * type or pick one in a line edit. In the main dialog the grids, disc, ramp, slider and spin boxes
 * hand their input to fSelection, and the handlers then copy its state back to the widgets through
 * showSelected, showInSpinEdits and showPlace. TSelectColorDlg builds a new dialog for each
 * Execute, fills it in InitDialog and takes the results back only after OK. TQMRAdvColorLookup
 * opens that component from its button unless a click handler is set. Values the code itself
 * writes into spin boxes or edits are covered by inhibit flags, so they do not return as user
 * input.
 */
#include "takeoff_model/ui/colour_dialog.h"

#include "foundation/widget_helpers.h"
#include "foundation/qmr_saver.h"
#include "foundation/standard_tables.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

// Replaces AdditionalColors with the stored list. A missing entry reads as colour 0 with an empty
// name, so the list has as many entries as the count says.
void RestoreColorDialogSettings(TQMRSaver& Saver, bool& WasExpanded, TQMRColorArray& AdditionalColors)
{
    // With this default, settings that lack the key count as saved with the panel open, which
    // FormShow uses to judge a restored height.
    WasExpanded = Saver.restoreBool(QStringLiteral("Was Expanded"), true);
    // The clamp keeps a damaged count from driving the loop and the reserve: a stored -3 gives an
    // empty list, and a huge number gives MaxAdditionalColors entries.
    const int count = std::clamp(Saver.restoreInteger(QStringLiteral("Alternate Colors"), 0), 0, MaxAdditionalColors);
    AdditionalColors.clear();
    AdditionalColors.reserve(count);
    for (int n = 0; n < count; ++n) {
        TQMRColorEntry entry;
        entry.Color = Saver.restoreInteger(QStringLiteral("Alternate Color ") + QString::number(n), 0);
        entry.ColorName = Saver.restoreString(QStringLiteral("Alternate Color Name ") + QString::number(n), QString());
        AdditionalColors.push_back(entry);
    }
}

// Writes the two flags on each call but the colours only after OK, so a cancelled dialog leaves
// the stored list as it was. The restore reads numbered entries below the count only, so any
// higher ones do not matter.
void SaveColorDialogSettings(TQMRSaver& Saver, const TQMRColorArray& AdditionalColors, bool ClosedWithOK)
{
    // False because done() collapses a visible dialog before it closes, so the stored height does
    // not contain the panel.
    Saver.saveBool(QStringLiteral("Was Expanded"), false);
    Saver.saveBool(QStringLiteral("Height Adjusted"), false);
    if (!ClosedWithOK)
        return;
    Saver.saveInteger(QStringLiteral("Alternate Colors"), static_cast<int>(AdditionalColors.size()));
    for (size_t n = 0; n < AdditionalColors.size(); ++n) {
        Saver.saveInteger(QStringLiteral("Alternate Color ") + QString::number(n), AdditionalColors[n].Color);
        Saver.saveString(QStringLiteral("Alternate Color Name ") + QString::number(n), AdditionalColors[n].ColorName);
    }
}

// ---------------------------------------------------------------------------
// Widgets
// ---------------------------------------------------------------------------

namespace {

// A square of a colour with a black frame.
QImage colourBox(int Width, int Height, TColor Color)
{
    // A QImage without width or height is null and cannot be painted on, hence at least one pixel
    // each way.
    QImage img(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32);
    img.fill(platform::ColorToQColor(Color));
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so the
    // rectangle is one smaller than the image: 18 by 18 for a box of 19.
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    return img;
}

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 100)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 16);
    return l;
}

TQMRAdvGlowButton* button(const QString& text, QWidget* parent, const QRect& r)
{
    auto* b = new TQMRAdvGlowButton(parent);
    b->setText(text);
    b->setGeometry(r);
    // Keeps Enter from pressing this button merely because it is an auto-default button of the
    // dialog.
    b->setAutoDefault(false);
    return b;
}

QSpinBox* spin(QWidget* parent, int x, int y)
{
    auto* s = new QSpinBox(parent);
    // One colour channel, so SelectSpinColor can pass the values on without checking them.
    s->setRange(0, 255);
    s->setGeometry(x, y, 64, 22);
    return s;
}

} // namespace

// The widget is exactly its cells with no margin, so painting and hit testing can both work with
// plain multiples of CellSize.
TColorGrid::TColorGrid(int Columns, int Rows, QWidget* parent) : QWidget(parent), fColumns(Columns), fRows(Rows)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(fColumns * CellSize, fRows * CellSize);
}

void TColorGrid::setRowCount(int Rows)
{
    // One row stays even for an empty list, so the grid never shrinks to nothing.
    fRows = std::max(Rows, 1);
    setFixedSize(fColumns * CellSize, fRows * CellSize);
    update();
}

// Moves the marker without calling OnCellClick, so handlers may call it freely. A cell outside the
// grid, such as (-1, -1), shows no marker.
void TColorGrid::setCurrentCell(QPoint Cell)
{
    fCurrent = Cell;
    update();
}

// Colours are asked for through CellColor at each paint and not kept here, so whoever changes the
// colours behind it must call update(). A cell for which the callback returns false stays blank.
void TColorGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int r = 0; r < fRows; ++r)
        for (int c = 0; c < fColumns; ++c) {
            const QRect cell(c * CellSize, r * CellSize, CellSize, CellSize);
            p.fillRect(cell, palette().color(QPalette::Base));
            TColor color = 0;
            if (CellColor && CellColor(c, r, color)) {
                // The inset of 3 pixels leaves room for the dotted marker, which runs 1 pixel
                // inside the cell.
                const QRect inner = cell.adjusted(3, 3, -3, -3);
                p.fillRect(inner, platform::ColorToQColor(color));
                p.setPen(QPen(Qt::black, 1));
                p.drawRect(inner.adjusted(0, 0, -1, -1));
            }
            if (QPoint(c, r) == fCurrent) {
                p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
                p.drawRect(cell.adjusted(1, 1, -2, -2));
            }
        }
}

void TColorGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const int c = pos.x() / CellSize;
    const int r = pos.y() / CellSize;
    // The pixels are tested for being negative, not the cell, because integer division rounds
    // towards zero and would turn a position just left of the grid into column 0.
    if (pos.x() < 0 || pos.y() < 0 || c >= fColumns || r >= fRows)
        return;
    // The marker moves before the handler runs, so a cell set by the handler wins and
    // CurrentCell() is already the clicked one.
    setCurrentCell(QPoint(c, r));
    if (OnCellClick)
        OnCellClick(c, r);
}

TColorImage::TColorImage(QWidget* parent) : QLabel(parent)
{
    // With the picture in the top left corner, mouse positions are also pixel positions in the
    // image, which the disc and ramp handlers rely on.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The QImage is kept beside the pixmap so that a handler can read the colour of the pixel under
// the mouse.
void TColorImage::setImage(const QImage& Image)
{
    fImage = Image;
    setPixmap(QPixmap::fromImage(Image));
}

void TColorImage::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(e->button(), e->position().toPoint());
}

// Qt sends the release to the widget that took the press, so the position can lie outside the
// image and the handler has to check it.
void TColorImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnMouseUp)
        OnMouseUp(e->button(), e->position().toPoint());
}

// ---------------------------------------------------------------------------
// Tfrm_CloseColors
// ---------------------------------------------------------------------------

Tfrm_CloseColors::Tfrm_CloseColors(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("frm_CloseColors"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setBorderStyle(bsSizeable);
    setMinimumSize(261, 255);
    setMaximumSize(400, 300);
    PosSaver->setDefaultWidth(261);
    PosSaver->setDefaultHeight(281);
    SetINISection(QStringLiteral("Alternate Color Dialog"));

    rgColors = new QGroupBox(QStringLiteral("Alternate Colors"), pnlDlgMain);
    rgColors->setObjectName(QStringLiteral("rgColors"));
    // A layout created with the group box as its parent installs itself there; AddColor fetches it
    // again through layout() and casts it to QGridLayout.
    new QGridLayout(rgColors);
    label(QStringLiteral("Selected Color:"), pnlDlgMain, 8, 8, 90);
    Label2 = label(QString(), pnlDlgMain, 100, 8, 60);
    Image1 = new TColorImage(pnlDlgMain);
    label(QStringLiteral("Alternate Color:"), pnlDlgMain, 8, 34, 90);
    Label4 = label(QString(), pnlDlgMain, 100, 34, 60);
    Image2 = new TColorImage(pnlDlgMain);
    Image1->setImage(colourBox(19, 19, fSelectedColor));
    Image2->setImage(colourBox(19, 19, platform::clWhite));
    resize(261, 281);
    AlignPanels();
}

void Tfrm_CloseColors::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    // A call during construction, before the group box exists, does only the base layout.
    if (!rgColors)
        return;
    const int w = pnlDlgMain->width();
    // Each image sits 28 pixels from its row's right edge.
    Image1->setGeometry(w - 28 - 19, 6, 19, 19);
    Image2->setGeometry(w - 28 - 19, 32, 19, 19);
    // The names fill the space from x = 100 to 4 pixels before the image. For a panel 261 wide the
    // image starts at 214 and the label is 110 wide, ending at 210. A narrow panel gives width 0,
    // not a negative one.
    Label2->setGeometry(100, 8, std::max(0, w - 28 - 19 - 104), 16);
    Label4->setGeometry(100, 34, std::max(0, w - 28 - 19 - 104), 16);
    rgColors->setGeometry(8, 60, std::max(0, w - 16), std::max(0, pnlDlgMain->height() - 68));
}

void Tfrm_CloseColors::setSelectedColor(TColor c)
{
    fSelectedColor = c;
    Image1->setImage(colourBox(19, 19, c));
}

void Tfrm_CloseColors::setSelectedColorName(const QString& n)
{
    fSelectedColorName = n;
    Label2->setText(n);
}

// Buttons fill two columns row by row, so the fourth (index 3) lands in row 1, column 1. fItems
// and fEntries grow together and nothing is removed, which keeps the index captured by the handler
// valid.
void Tfrm_CloseColors::AddColor(TColor AColor, const QString& AColorName)
{
    auto* item = new QRadioButton(AColorName, rgColors);
    const int i = static_cast<int>(fItems.size());
    static_cast<QGridLayout*>(rgColors->layout())->addWidget(item, i / 2, i % 2);
    fItems.push_back(item);
    fEntries.push_back({AColorName, AColor});
    // A radio button also reports going off when another one is chosen; only the one going on
    // counts.
    connect(item, &QRadioButton::toggled, this, [this, i](bool on) {
        if (on)
            choose(i);
    });
}

void Tfrm_CloseColors::choose(int i)
{
    fAlternateColor = fEntries[static_cast<size_t>(i)].Color;
    fAlternateColorName = fEntries[static_cast<size_t>(i)].ColorName;
    Label4->setText(fAlternateColorName);
    Image2->setImage(colourBox(19, 19, fAlternateColor));
}

// Preselects the first colour, so OK without a click still returns one of the offered colours.
void Tfrm_CloseColors::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    if (!fItems.empty()) {
        fItems.front()->setChecked(true);
        // Called directly as well, because setChecked sends no signal when the button is already
        // checked.
        choose(0);
    }
}

// ---------------------------------------------------------------------------
// Tdlg_SelectColor
// ---------------------------------------------------------------------------

Tdlg_SelectColor::Tdlg_SelectColor(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_SelectColor"));
    SetDialogCaption(QStringLiteral("Select Color"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumWidth(556);
    setMaximumWidth(577);
    setMinimumHeight(316);
    PosSaver->setDefaultWidth(556);
    PosSaver->setDefaultHeight(342);

    QWidget* m = pnlDlgMain;
    label(QStringLiteral("Standard:"), m, 8, 6);
    DrawGrid1 = new TColorGrid(StandardGridColumns, StandardGridRows, m);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    DrawGrid1->move(8, 22);
    // Returning false tells the grid that the cell has no colour.
    DrawGrid1->CellColor = [](int c, int r, TColor& color) {
        const int e = StandardColorAtCell(c, r);
        if (e < 0)
            return false;
        color = StandardColors[e].Color;
        return true;
    };
    DrawGrid1->OnCellClick = [this](int c, int r) { StandardGridClick(c, r); };

    label(QStringLiteral("Additional:"), m, 216, 6);
    sbAdditional = new QScrollArea(m);
    sbAdditional->setFrameShape(QFrame::NoFrame);
    // The 20 extra pixels make room for the vertical scroll bar, which appears once the grid has
    // more than five rows.
    sbAdditional->setGeometry(216, 22, 8 * TColorGrid::CellSize + 20, 5 * TColorGrid::CellSize);
    sbAdditional->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid2 = new TColorGrid(AdditionalGridColumns, 1);
    DrawGrid2->setObjectName(QStringLiteral("DrawGrid2"));
    sbAdditional->setWidget(DrawGrid2); // the scroll area owns the grid
    DrawGrid2->CellColor = [this](int c, int r, TColor& color) {
        // Cells count row by row: column 2 of row 1 is entry AdditionalGridColumns + 2.
        // AdditionalGridClick uses the same sum and FormShow its inverse.
        const size_t n = static_cast<size_t>(r) * AdditionalGridColumns + static_cast<size_t>(c);
        if (n >= fSelection.AdditionalColors().size())
            return false;
        color = fSelection.AdditionalColors()[n].Color;
        return true;
    };
    DrawGrid2->OnCellClick = [this](int c, int r) { AdditionalGridClick(c, r); };

    label(QStringLiteral("Selected Color:"), m, 8, 150);
    imgSelected = new TColorImage(m);
    imgSelected->setObjectName(QStringLiteral("imgSelected"));
    imgSelected->setGeometry(8, 168, 113, 24);
    lblColorName = label(QString(), m, 128, 172, 200);
    lblColorName->setObjectName(QStringLiteral("lblColorName"));

    agbMore = button(QStringLiteral("More Colors"), m, QRect(8, 202, 110, 30));
    agbMore->setCheckable(true);
    // While the dialog is hidden the button only remembers its state, and FormShow applies it.
    connect(agbMore, &QAbstractButton::toggled, this, [this](bool on) {
        if (isVisible())
            applyExpanded(on, true);
    });
    agbAddAdditional = button(QStringLiteral("Add to Additional"), m, QRect(126, 202, 120, 30));
    agbAddAdditional->setEnabled(false);
    connect(agbAddAdditional, &QAbstractButton::clicked, this, [this] { AddAdditional(); });
    agbDeleteAdditional = button(QStringLiteral("Delete Additional"), m, QRect(254, 202, 120, 30));
    connect(agbDeleteAdditional, &QAbstractButton::clicked, this, [this] { DeleteAdditional(); });

    pnlAdditional = new QWidget(m);
    pnlAdditional->setObjectName(QStringLiteral("pnlAdditional"));
    pnlAdditional->hide();
    Image1 = new TColorImage(pnlAdditional);
    Image1->setObjectName(QStringLiteral("Image1"));
    // DiscMouseUp takes the centre (72, 72) and radius 64 from this size, and RampMouseUp takes
    // its limits 8 and 136 from the same width on Image3. A change of size must be made there too.
    Image1->setGeometry(8, 8, 144, 144);
    tbValue = new QSlider(Qt::Vertical, pnlAdditional);
    tbValue->setRange(0, 255);
    // Set before the first drawDisc, which paints the disc at the slider's value.
    tbValue->setValue(255);
    tbValue->setGeometry(160, 8, 24, 144);
    label(QStringLiteral("V"), pnlAdditional, 188, 74, 20);
    label(QStringLiteral("1.0"), pnlAdditional, 188, 8, 30);
    label(QStringLiteral("0.0"), pnlAdditional, 188, 136, 30);
    Image3 = new TColorImage(pnlAdditional);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(8, 160, 144, 24);
    label(QStringLiteral("Red:"), pnlAdditional, 232, 14, 44);
    seRed = spin(pnlAdditional, 280, 10);
    label(QStringLiteral("Green:"), pnlAdditional, 232, 44, 44);
    seGreen = spin(pnlAdditional, 280, 40);
    label(QStringLiteral("Blue:"), pnlAdditional, 232, 74, 44);
    seBlue = spin(pnlAdditional, 280, 70);
    agbShowCloseColors = button(QStringLiteral("Show Close Colors"), pnlAdditional, QRect(232, 110, 140, 30));
    agbShowCloseColors->setEnabled(false);
    connect(agbShowCloseColors, &QAbstractButton::clicked, this, [this] { ShowCloseColors(); });
    lblHue = label(QString(), pnlAdditional, 360, 14, 80);
    lblHue->hide();
    lblSat = label(QString(), pnlAdditional, 360, 44, 80);
    lblSat->hide();
    // Each change of a spin box restarts this timer, so a quick run of changes ends in one
    // SelectSpinColor.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { SelectSpinColor(); });

    // This is the dialog's own setFocus(), so pressing on the picture takes the focus out of a
    // spin box before the release picks a colour.
    Image1->OnMouseDown = [this](Qt::MouseButton, QPoint) { setFocus(); };
    Image3->OnMouseDown = [this](Qt::MouseButton, QPoint) { setFocus(); };
    Image1->OnMouseUp = [this](Qt::MouseButton b, QPoint p) { DiscMouseUp(b, p); };
    Image3->OnMouseUp = [this](Qt::MouseButton b, QPoint p) { RampMouseUp(b, p); };
    // Only a release by the user is handled. The setValue in showPlace sends no such signal and so
    // cannot start another selection.
    connect(tbValue, &QSlider::sliderReleased, this, [this] { ValueChanged(); });
    for (QSpinBox* s : {seRed, seGreen, seBlue})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (!fInhibitRGB)
                Timer1->start(5);
        });

    // The selection has no window of its own: its questions are shown by the dialog, and the
    // answer goes back through r.
    fSelection.OnMessage = [this](const QString& c, const QString& t, TMsgDlgType k, TMsgDlgButtons b, int h,
                                  TMsgDlgBtn d, int& r, TObject*) { r = DoMessage(c, t, k, b, h, d); };

    // FormCreate
    fSelection.AdditionalColors().clear();
    fWasExpanded = true;
    drawDisc(false, QPoint());
    drawRamp(false, 0);
    resize(556, 342);
    AlignPanels();
}

Tdlg_SelectColor::~Tdlg_SelectColor()
{
    fSelection.AdditionalColors().clear();
}

// Keeps the panel at the bottom edge. Its place depends on the height of the main panel, so
// applyExpanded calls this after each resize. The check allows calls made before the panel is
// built.
void Tdlg_SelectColor::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    if (pnlAdditional)
        pnlAdditional->setGeometry(0, pnlDlgMain->height() - AdditionalPanelHeight, pnlDlgMain->width(),
                                   AdditionalPanelHeight);
}

void Tdlg_SelectColor::setAdditionalColors(const QString& Text)
{
    fSelection.setAdditionalColorsText(Text);
    fitAdditionalRows();
}

// Adds rows until all colours fit, for example 3 rows for 17 colours at 8 columns. It starts from
// the present row count, so rows are never taken away, and setRowCount repaints even when the
// count stays the same.
void Tdlg_SelectColor::fitAdditionalRows()
{
    const int count = static_cast<int>(fSelection.AdditionalColors().size());
    int rows = DrawGrid2->RowCount();
    while (rows * AdditionalGridColumns < count)
        ++rows;
    DrawGrid2->setRowCount(rows);
}

// The button's checked state is the only record of whether the dialog is expanded.
bool Tdlg_SelectColor::Expanded() const
{
    return agbMore->isChecked();
}

void Tdlg_SelectColor::setExpanded(bool on)
{
    // Without the blocker the toggled handler would run applyExpanded as well as the call below.
    const QSignalBlocker block(agbMore);
    agbMore->setChecked(on);
    if (isVisible())
        applyExpanded(on, true);
}

// Shows or hides the panel and fits the window height to it. fHeightIncludesPanel records whether
// the present height already has room for the panel, so a repeated call with the same state does
// not grow or shrink the window twice.
void Tdlg_SelectColor::applyExpanded(bool on, bool resizeWindow)
{
    pnlAdditional->setVisible(on);
    if (resizeWindow && on != fHeightIncludesPanel) {
        const int target = height() + (on ? AdditionalPanelHeight : -AdditionalPanelHeight);
        if (on) { // grow first, then raise the limit
            resize(width(), target);
            setMinimumHeight(316 + AdditionalPanelHeight);
        } else {
            // The limit has to come down first, since Qt would not let the window become lower
            // than its minimum height.
            setMinimumHeight(316);
            resize(width(), target);
        }
        fHeightIncludesPanel = on;
    }
    AlignPanels();
    // showPlace does nothing while the dialog is collapsed, so the spin boxes and pictures are
    // brought up to date on opening.
    if (on) {
        showInSpinEdits(fSelection.SelectedColor());
        showPlace(fSelection.SelectedColor());
    } else {
        // Cleared in the selection and not just on the buttons, because updateButtons copies these
        // flags and would enable the buttons again.
        fSelection.setAddEnabled(false);
        fSelection.setCloseEnabled(false);
        updateButtons();
    }
}

// Passes the present name along, as setSelectedColorName passes the present colour, so either can
// be set alone. Nothing is redrawn here; FormShow does that.
void Tdlg_SelectColor::setSelectedColor(TColor c)
{
    fSelection.ShowSelected(c, fSelection.SelectedColorName());
}

void Tdlg_SelectColor::setSelectedColorName(const QString& n)
{
    fSelection.ShowSelected(fSelection.SelectedColor(), n);
}

void Tdlg_SelectColor::updateButtons()
{
    agbAddAdditional->setEnabled(fSelection.AddEnabled());
    agbShowCloseColors->setEnabled(fSelection.CloseEnabled());
}

void Tdlg_SelectColor::showSelected()
{
    lblColorName->setText(fSelection.SelectedColorName());
    imgSelected->setImage(colourBox(113, 24, fSelection.SelectedColor()));
    // A negative x means the colour has no standard cell, and the marker is then not moved.
    if (fSelection.StandardCell().x() >= 0)
        DrawGrid1->setCurrentCell(fSelection.StandardCell());
    updateButtons();
}

void Tdlg_SelectColor::showInSpinEdits(TColor c)
{
    // Without this flag each changed value would start Timer1, and the colour just shown would be
    // selected again through SelectRGB.
    fInhibitRGB = true;
    seRed->setValue(platform::GetRValue(c));
    seGreen->setValue(platform::GetGValue(c));
    seBlue->setValue(platform::GetBValue(c));
    fInhibitRGB = false;
}

// The brightness comes from the slider, so a caller that changes it must do so before this call.
// Without a marker the picture holds only disc colours.
void Tdlg_SelectColor::drawDisc(bool marker, QPoint at)
{
    Image1->setImage(PaintDiscImage(Image1->width(), Image1->height(), tbValue->value(), marker, at));
}

void Tdlg_SelectColor::drawRamp(bool marker, int x)
{
    Image3->setImage(PaintRampImage(Image3->width(), Image3->height(), marker, x));
}

// Marks the colour on the picture that can show it. Equal channels, such as 128, 128, 128, have no
// hue and go on the ramp; other colours go on the disc. The other picture is redrawn without a
// marker, so only one place is marked.
void Tdlg_SelectColor::showPlace(TColor c)
{
    if (!isVisible() || !Expanded())
        return;
    const TRGBTriple t = ColorToTriple(c);
    if (t.rgbtRed == t.rgbtGreen && t.rgbtGreen == t.rgbtBlue) {
        drawDisc(false, QPoint());
        drawRamp(true, RampMarkerX(t.rgbtRed, Image3->width()));
        return;
    }
    drawRamp(false, 0);
    int h = 0, s = 0, v = 0;
    TripleToHsv(t, h, s, v);
    // The slider moves first because drawDisc paints at its value.
    tbValue->setValue(v);
    drawDisc(true, DiscMarkerPosition(c, Image1->width()));
}

void Tdlg_SelectColor::DiscMouseUp(Qt::MouseButton Button, QPoint P)
{
    if (Button != Qt::LeftButton)
        return;
    // Squares are compared to avoid a root. A release at (120, 110) gives 48 * 48 + 38 * 38 =
    // 3748, within 4096; (130, 100) gives 58 * 58 + 28 * 28 = 4148 and is ignored.
    const int dx = P.x() - 72, dy = P.y() - 72;
    if (dx * dx + dy * dy > 64 * 64)
        return;
    // Removes the old marker before the pixel is read; otherwise a click on it would pick the
    // marker's colour.
    drawDisc(false, QPoint());
    const QImage& img = Image1->Image();
    if (!img.valid(P))
        return;
    const TColor c = platform::QColorToColor(img.pixelColor(P));
    // When the selection does not take the colour, no marker is drawn, and the lines below show
    // what the selection holds.
    if (fSelection.SelectColor(c)) {
        drawDisc(true, P);
        drawRamp(false, 0);
    }
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
}

void Tdlg_SelectColor::RampMouseUp(Qt::MouseButton Button, QPoint P)
{
    if (Button != Qt::LeftButton)
        return;
    // As with the disc, the marker must be gone before a pixel is read.
    drawRamp(false, 0);
    TColor c = 0;
    // The ends give pure black and white whatever the picture holds there: x = 3 is black, x = 140
    // is white. This also covers a release beyond either side.
    if (P.x() < 8)
        c = platform::clBlack;
    else if (P.x() > 136)
        c = platform::clWhite;
    else if (Image3->Image().valid(P))
        c = platform::QColorToColor(Image3->Image().pixelColor(P));
    if (fSelection.SelectColor(c)) {
        drawRamp(true, P.x());
        drawDisc(false, QPoint());
    }
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
}

// Keeps the hue and saturation of the selected colour and takes the brightness from the slider.
// The result may be a grey, for example black with the slider at 0, and showPlace then moves the
// marker to the ramp.
void Tdlg_SelectColor::ValueChanged()
{
    int h = 0, s = 0, v = 0;
    TripleToHsv(ColorToTriple(fSelection.SelectedColor()), h, s, v);
    const TRGBTriple t = HsvToTriple(h, s, tbValue->value());
    fSelection.SelectColor(TripleToColor(t));
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
    showPlace(fSelection.SelectedColor());
}

// Reads the colour from the spin boxes, so they are not written again here, which would disturb
// someone typing.
void Tdlg_SelectColor::SelectSpinColor()
{
    // ShowCloseColors calls this directly; a timer still running would select the colour a second
    // time.
    Timer1->stop();
    fSelection.SelectRGB(seRed->value(), seGreen->value(), seBlue->value());
    showSelected();
    showPlace(fSelection.SelectedColor());
}

void Tdlg_SelectColor::StandardGridClick(int Column, int Row)
{
    fSelection.ClickStandardCell(Column, Row);
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
    showPlace(fSelection.SelectedColor());
}

void Tdlg_SelectColor::AdditionalGridClick(int Column, int Row)
{
    const size_t n = static_cast<size_t>(Row) * AdditionalGridColumns + static_cast<size_t>(Column);
    // The selection is told of a click on an empty cell too. Only the buttons can change then, so
    // the shown colour is left alone.
    fSelection.ClickAdditionalCell(Column, Row);
    if (n < fSelection.AdditionalColors().size()) {
        showSelected();
        showInSpinEdits(fSelection.SelectedColor());
        showPlace(fSelection.SelectedColor());
    } else {
        updateButtons();
    }
}

void Tdlg_SelectColor::AddAdditional()
{
    fSelection.AddToAdditional();
    // The grid must have a row for the new colour before its cell is marked.
    fitAdditionalRows();
    DrawGrid2->setCurrentCell(fSelection.AdditionalCell());
    DrawGrid2->update();
    updateButtons();
    DrawGrid2->setFocus();
}

void Tdlg_SelectColor::DeleteAdditional()
{
    // The grid's marker decides what is deleted, so it is handed to the selection first.
    // Afterwards the selection says which cell is current.
    fSelection.setAdditionalCell(DrawGrid2->CurrentCell());
    fSelection.DeleteAdditional();
    DrawGrid2->setCurrentCell(fSelection.AdditionalCell());
    DrawGrid2->update();
    updateButtons();
}

void Tdlg_SelectColor::ShowCloseColors()
{
    const std::vector<int> close = fSelection.CloseColors();
    // With no close colour there is nothing to offer, and no dialog opens.
    if (close.empty())
        return;
    auto form = std::make_unique<Tfrm_CloseColors>(this);
    fCloseColors = form.get();
    form->setFormFont(FormFont());
    form->setHelpFile(HelpFile());
    form->setTheme(Theme());
    form->SetINIFile(INIFile());
    form->SetINISection(QStringLiteral("Alternate Color Dialog"));
    form->SetUseINI(true);
    form->SetDialogCaption(QStringLiteral("Select Alternate Color"));
    form->setSelectedColor(fSelection.SelectedColor());
    form->setSelectedColorName(fSelection.SelectedColorName());
    // The numbers from CloseColors are positions in StandardColorNames.
    for (int i : close)
        form->AddColor(StandardColorNames[static_cast<size_t>(i)].Color, StandardColorNames[static_cast<size_t>(i)].Name);
    const int result = form->ShowModal();
    if (result == mrOk) {
        fSelection.ShowSelected(form->AlternateColor(), form->AlternateColorName());
        // Must come before SelectSpinColor, which takes its colour from the spin boxes.
        showInSpinEdits(form->AlternateColor());
        SelectSpinColor();
    }
}

void Tdlg_SelectColor::FormShow()
{
    // A stored height includes the panel as "Was Expanded" says; without a
    // stored position the form has its designed, collapsed height.
    fHeightIncludesPanel = fPositionRestored && fWasExpanded;
    applyExpanded(Expanded(), true);
    fitAdditionalRows();
    // Looks for the starting colour in the standard grid first and only then among the additional
    // colours, so a colour in both is marked as standard.
    const int standard = FindStandardColor(fSelection.SelectedColor());
    if (standard >= 0) {
        int c = 0, r = 0;
        StandardColorCell(standard, c, r);
        fSelection.setStandardCell(QPoint(c, r));
    } else {
        fSelection.setStandardCell(QPoint(-1, -1));
        // Turns the position back into a cell: entry 10 at 8 columns is column 2, row 1. A colour
        // not found leaves the additional cell as it was.
        const int additional = FindAdditionalColor(fSelection.AdditionalColors(), fSelection.SelectedColor());
        if (additional >= 0)
            fSelection.setAdditionalCell(
                QPoint(additional % AdditionalGridColumns, additional / AdditionalGridColumns));
        DrawGrid2->setCurrentCell(fSelection.AdditionalCell());
    }
    showSelected();
    TdlgAdvBasePanelNP::FormShow();
}

// Lets the base class handle the first activation only; later returns to the window do nothing.
void Tdlg_SelectColor::FormActivate()
{
    if (fActivatedOnce)
        return;
    fActivatedOnce = true;
    TdlgAdvBasePanelNP::FormActivate();
}

void Tdlg_SelectColor::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(Sender);
    TQMRColorArray colors;
    RestoreColorDialogSettings(*PosSaver, fWasExpanded, colors);
    // Tells FormShow whether the window has a stored height or its designed one.
    fPositionRestored = !PosSaver->FirstRestore();
    fSelection.AdditionalColors() = colors;
    fitAdditionalRows();
}

void Tdlg_SelectColor::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(Sender);
    SaveColorDialogSettings(*PosSaver, fSelection.AdditionalColors(), fCloseResult == mrOk);
}

void Tdlg_SelectColor::done(int r)
{
    // Set before the base class closes the form, so that a save during closing sees whether OK was
    // pressed.
    fCloseResult = r;
    const bool expanded = Expanded();
    // The stored height always describes the collapsed dialog.
    if (isVisible() && expanded)
        applyExpanded(false, true);
    TdlgAdvBasePanelNP::done(r);
    // Puts back the state from before closing, without running the toggled handler, because
    // TSelectColorDlg::Execute reads Expanded() after the dialog has closed.
    const QSignalBlocker block(agbMore);
    agbMore->setChecked(expanded);
}

// ---------------------------------------------------------------------------
// TSelectColorDlg
// ---------------------------------------------------------------------------

TSelectColorDlg::TSelectColorDlg(QObject* owner) : TQMRAdvBasePanelDlgNP(owner)
{
    setCaption(QStringLiteral("Select Color"));
}

TSelectColorDlg::~TSelectColorDlg() = default;

void TSelectColorDlg::InitDialog()
{
    TQMRAdvBasePanelDlgNP::InitDialog();
    // A dialog of another type in fDialog is left as the base class set it up.
    auto* d = dynamic_cast<Tdlg_SelectColor*>(fDialog.get());
    if (!d)
        return;
    d->setExpanded(fExpanded);
    d->setAdditionalColors(fAdditionalColors.Text());
    d->setSelectedColor(fSelectedColor);
    d->setSelectedColorName(fSelectedColorName);
}

bool TSelectColorDlg::Execute()
{
    auto form = std::make_unique<Tdlg_SelectColor>();
    Tdlg_SelectColor* d = form.get();
    fDialog = std::move(form);
    // Frees the dialog on each way out, exceptions included. It runs at the end of the scope, so d
    // stays valid while the results are read.
    struct Release {
        std::unique_ptr<TdlgAdvBaseNP>& dialog;
        ~Release() { dialog.reset(); }
    } release{fDialog};
    const bool ok = TQMRAdvBasePanelDlgNP::Execute();
    // After a cancel the component keeps its earlier values and offers them again next time.
    if (ok) {
        fExpanded = d->Expanded();
        fAdditionalColors.setText(d->AdditionalColors());
        fSelectedColor = d->SelectedColor();
        fSelectedColorName = d->SelectedColorName();
    }
    return ok;
}

// ---------------------------------------------------------------------------
// TQMRAdvColorLookup
// ---------------------------------------------------------------------------

TQMRAdvColorLookup::TQMRAdvColorLookup(QWidget* parent) : QLineEdit(parent)
{
    fButton = new QToolButton(this);
    fButton->setText(QStringLiteral("..."));
    fButton->setCursor(Qt::ArrowCursor);
    // A click on the button leaves the focus in the edit, so it does not run focusOutEvent.
    fButton->setFocusPolicy(Qt::NoFocus);
    connect(fButton, &QToolButton::clicked, this, [this] { ClickBtn(); });
    // textChanged is also sent for setText, so code that sets the text goes through
    // setTextQuietly.
    connect(this, &QLineEdit::textChanged, this, [this] { textChange(); });
    fBorderColor = StyleBorderColor(tsWindows10);
}

// Sets the text without textChange reacting to it. The old flag value is put back, not false, so
// that a call inside SetSelection or ClickBtn does not end their protection early.
void TQMRAdvColorLookup::setTextQuietly(const QString& t)
{
    const bool was = fInhibitChange;
    fInhibitChange = true;
    if (text() != t)
        setText(t);
    fInhibitChange = was;
}

void TQMRAdvColorLookup::SetSelectedColor(TColor Value)
{
    fSelectedColor = Value;
    fSelectedColorName = ColorToColorName(Value);
    setTextQuietly(fSelectedColorName);
    update();
}

void TQMRAdvColorLookup::SetSelection(TColor AColor, const QString& AName)
{
    const bool was = fInhibitChange;
    fInhibitChange = true;
    // Comes first because it overwrites the name with the one derived from the colour; AName, when
    // given, then replaces it.
    SetSelectedColor(AColor);
    fSelectedColorName = AName.isEmpty() ? ColorToColorName(AColor) : AName;
    setTextQuietly(fSelectedColorName);
    fInhibitChange = was;
    update();
}

void TQMRAdvColorLookup::SetComponentStyle(TTMSStyle AStyle)
{
    fBorderColor = StyleBorderColor(AStyle);
}

void TQMRAdvColorLookup::SetStyle(TTMSStyle AStyle)
{
    SetComponentStyle(AStyle);
    update();
}

void TQMRAdvColorLookup::ClickBtn()
{
    // A handler takes the place of the dialog altogether.
    if (OnClickBtn) {
        OnClickBtn(this);
        return;
    }
    if (!FSelectColorDialog)
        return;
    FSelectColorDialog->setSelectedColor(fSelectedColor);
    FSelectColorDialog->setSelectedColorName(fSelectedColorName);
    // A cancel, or a choice of the colour already held, changes nothing.
    if (!FSelectColorDialog->Execute() || FSelectColorDialog->SelectedColor() == fSelectedColor)
        return;
    const bool was = fInhibitChange;
    fInhibitChange = true;
    SetSelectedColor(FSelectColorDialog->SelectedColor());
    fSelectedColorName = FSelectColorDialog->SelectedColorName();
    setTextQuietly(fSelectedColorName);
    fInhibitChange = was;
    update();
}

// Follows the user's typing. Text that names no colour, such as a half-typed word, keeps the last
// colour, but OnChange is still called. The text is not rewritten here, so the cursor stays where
// it is.
void TQMRAdvColorLookup::textChange()
{
    if (fInhibitChange)
        return;
    const TColor c = ColorNameToColor(text());
    if (c != platform::clNone) {
        fSelectedColor = c;
        fSelectedColorName = ColorToColorName(c);
        update();
    }
    if (OnChange)
        OnChange(this);
}

void TQMRAdvColorLookup::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Replaces unfinished text by the name of the colour held, before OnExit so that its handler
    // sees the final text.
    setTextQuietly(ColorToColorName(fSelectedColor));
    if (OnExit)
        OnExit(this);
}

void TQMRAdvColorLookup::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    const int h = height();
    fButton->setGeometry(width() - h, 0, h, h);
    // Keeps the text clear of the square button and of the colour box beside it, each about as
    // wide as the edit is high.
    setTextMargins(0, 0, 2 * h, 0);
}

// Draws the colour box over the finished edit, left of the button. For an edit of 120 by 22 the
// inner height is 18, the right edge moves from 117 to 95 and the left edge to 78, inside the 44
// pixels that resizeEvent keeps free of text.
void TQMRAdvColorLookup::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    QRect r = rect().adjusted(2, 2, -2, -2);
    r.setRight(r.right() - height());
    r.setLeft(r.right() - r.height() + 1);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPainter p(this);
    p.fillRect(r, platform::ColorToQColor(fSelectedColor));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
