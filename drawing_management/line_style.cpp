/*
 * Lets the user choose a line's style, width and colour and, for an arrow, the comment it belongs
 * to and which of eight points on the comment's box it starts from. setCommentLines fills the
 * comment list and unticks the association, so the association setters have to be called after it.
 * The start point lives in udComment: the paint box draws it from there, and a click writes the
 * nearest point back. Whether the start controls show is decided in updateArrowStart from the
 * state the other handlers leave.
 */
#include "drawing_management/line_style.h"

#include "foundation/widget_helpers.h"
#include "platform/ui/graphics.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

// Inset of the drawn box from the paint box edges. paintBox and PositionPoint share it so the
// marker sits on the outline; the marker reaches 8 pixels past its point, so a smaller inset than
// that would cut it off.
constexpr int kMargin = 12;

// Draws each comment in its own colour.
class CommentItemDelegate : public QStyledItemDelegate {
public:
    CommentItemDelegate(const std::vector<TColor>* Colors, QObject* parent)
        : QStyledItemDelegate(parent), fColors(Colors)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paint is not called, so the selection background has to be filled here.
        if (option.state & QStyle::State_Selected)
            p->fillRect(option.rect, option.palette.highlight());
        const int row = index.row();
        const TColor c = row >= 0 && row < static_cast<int>(fColors->size()) ? (*fColors)[std::size_t(row)] : 0;
        p->save();
        p->setPen(platform::ColorToQColor(c));
        p->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        p->restore();
    }

private:
    // Points at the dialog's own vector, so colours reloaded by setCommentLines are picked up at
    // the next paint.
    const std::vector<TColor>* fColors;
};

} // namespace

TLineStylePaintBox::TLineStylePaintBox(QWidget* parent) : QWidget(parent) {}

void TLineStylePaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (OnPaint)
        OnPaint(p);
}

void TLineStylePaintBox::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(e->position().toPoint());
}

void TLineStylePaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick();
}

TdlgAdvLineStyle::TdlgAdvLineStyle(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvLineStyle"));
    SetDialogCaption(QStringLiteral("Arrow Properties"));
    setBorderStyle(bsSizeable);
    setMinimumSize(330, 400);
    resize(332, 400);
    SetINISection(QStringLiteral("Line Style Dialog"));

    pnlMain = new TQMRAdvGroupBox(pnlDlgMain);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setGeometry(8, 8, 300, 110);
    lblLine = new QLabel(QStringLiteral("Style:"), pnlMain);
    lblLine->move(8, 8);
    cmbLineStyle = new TQMRAdvComboBox(pnlMain);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    // LineStyle casts the item index straight to TPenStyle, so this order has to match the enum's
    // values.
    for (const char* item : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"})
        cmbLineStyle->addItem(QString::fromLatin1(item));
    cmbLineStyle->setCurrentIndex(0);
    cmbLineStyle->setGeometry(8, 28, 130, 24);
    lblLineWidth = new QLabel(QStringLiteral("Width:"), pnlMain);
    seLineWidth = new TQMRAdvSpinEdit(pnlMain);
    seLineWidth->setObjectName(QStringLiteral("seLineWidth"));
    seLineWidth->setRange(1, 8);
    seLineWidth->setValue(2);
    lblLineColor = new QLabel(QStringLiteral("Color:"), pnlMain);
    lblLineColor->move(8, 58);
    cmbLineColor = new TQMRAdvColorLookup(pnlMain);
    cmbLineColor->setObjectName(QStringLiteral("cmbLineColor"));

    pnlArrow = new TQMRAdvGroupBox(pnlDlgMain);
    pnlArrow->setObjectName(QStringLiteral("pnlArrow"));
    pnlArrow->setGeometry(8, 124, 300, 220);
    cbAssociate = new TQMRAdvOfficeCheckBox(pnlArrow);
    cbAssociate->setObjectName(QStringLiteral("cbAssociate"));
    cbAssociate->setText(QStringLiteral("Attach Arrow to Comment"));
    cbAssociate->setChecked(true);
    cbAssociate->move(8, 8);
    Label1 = new QLabel(QStringLiteral("Select Comment:"), pnlArrow);
    Label1->move(8, 34);
    Label1->hide();
    cmbComment = new QComboBox(pnlArrow);
    cmbComment->setObjectName(QStringLiteral("cmbComment"));
    cmbComment->setItemDelegate(new CommentItemDelegate(&fColors, cmbComment));
    cmbComment->setGeometry(8, 52, 280, 24);
    cmbComment->hide();
    Label2 = new QLabel(QStringLiteral("Arrow Start Postion:"), pnlArrow);
    Label2->move(8, 82);
    pbComment = new TLineStylePaintBox(pnlArrow);
    pbComment->setObjectName(QStringLiteral("pbComment"));
    udComment = new QSpinBox(pnlArrow);
    udComment->setObjectName(QStringLiteral("udComment"));
    // One step wider than the valid 0 to 7 at each end, so that stepping past an end gives a value
    // WrapPosition can turn round.
    udComment->setRange(-1, 8);
    udComment->setValue(0);
    udComment->setButtonSymbols(QAbstractSpinBox::UpDownArrows);

    pbComment->OnPaint = [this](QPainter& p) { paintBox(p); };
    // The click handler takes no position, so the press point is kept here for pbCommentClick.
    pbComment->OnMouseDown = [this](const QPoint& at) { fPBoxMouse = at; };
    pbComment->OnClick = [this] { pbCommentClick(); };
    // clicked and activated fire for user actions only, so the setters call the follow-up methods
    // themselves. valueChanged also fires when code sets the value.
    connect(cbAssociate, &QAbstractButton::clicked, this, [this] { cbAssociateClick(); });
    connect(cmbComment, &QComboBox::activated, this, [this] { cmbCommentCloseUp(); });
    connect(udComment, &QSpinBox::valueChanged, this, [this] { udCommentChanged(); });

    // The styler themes the style combo and the width edit itself; the
    // colour box takes the style's border colour from here.
    afsDialog->OnChange = [this](TObject*) { cmbLineColor->SetStyle(afsDialog->Style()); };
    // OnChange reports later changes only; this applies the style already in force.
    cmbLineColor->SetStyle(afsDialog->Style());

    updateArrowStart();
    setHelpContext(6450);
}

TdlgAdvLineStyle::~TdlgAdvLineStyle() = default;

TPenStyle TdlgAdvLineStyle::LineStyle() const
{
    return static_cast<TPenStyle>(std::max(0, cmbLineStyle->currentIndex()));
}

void TdlgAdvLineStyle::setLineStyle(TPenStyle s)
{
    const int i = static_cast<int>(s);
    cmbLineStyle->setCurrentIndex(i >= 0 && i < cmbLineStyle->count() ? i : 0);
}

int TdlgAdvLineStyle::LineWidth() const { return seLineWidth->value(); }

void TdlgAdvLineStyle::setLineWidth(int w)
{
    // An out-of-range width is ignored and the old one kept, where the spin box alone would clamp
    // it.
    if (w >= 1 && w <= 8)
        seLineWidth->setValue(w);
}

void TdlgAdvLineStyle::setShowArrow(bool on)
{
    pnlArrow->setVisible(on);
    if (on) {
        SetDialogCaption(QStringLiteral("Arrow Properties"));
        setHelpContext(6450);
    } else {
        SetDialogCaption(QStringLiteral("Annotation Line Properties"));
        const int h = height() - pnlArrow->height();
        // The minimum has to come down first, or the 400 set in the constructor would stop the
        // resize below.
        setMinimumHeight(h);
        resize(width(), h);
        setHelpContext(6470);
    }
}

void TdlgAdvLineStyle::setCommentLines(const QString& Text)
{
    fColors.clear();
    cmbComment->clear();
    fCommentLines = Text;
    // Blank lines are dropped, so comment indexes count the non-empty lines only.
    fCommentLinesList = Text.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    cbAssociate->setChecked(false);
    cbAssociate->setEnabled(!fCommentLinesList.isEmpty());
    if (cbAssociate->isEnabled()) {
        for (const QString& line : fCommentLinesList) {
            // Each line is a colour number, a comma and the text. Only the first comma splits, so
            // "255,Check, then sign" gives colour 255 and the text "Check, then sign". A colour
            // that is not a number becomes 0, and a line without a comma gets an empty text. One
            // colour is stored per item, which keeps fColors and the combo rows in step.
            const int comma = line.indexOf(QLatin1Char(','));
            bool ok = false;
            const int colour = (comma < 0 ? line : line.left(comma)).trimmed().toInt(&ok);
            fColors.push_back(ok ? TColor(colour) : 0);
            cmbComment->addItem(comma < 0 ? QString() : line.mid(comma + 1));
        }
    }
    cbAssociateClick();
}

bool TdlgAdvLineStyle::AssociatedArrow() const { return cbAssociate->isChecked(); }

void TdlgAdvLineStyle::setAssociatedArrow(bool on)
{
    cbAssociate->setChecked(on);
    cbAssociateClick();
}

int TdlgAdvLineStyle::AssociatedComment() const
{
    // The combo can keep a selection while the box is unticked, so the tick is tested first.
    return cbAssociate->isChecked() ? cmbComment->currentIndex() : -1;
}

void TdlgAdvLineStyle::setAssociatedComment(int N)
{
    if (N >= 0)
        cbAssociate->setChecked(true);
    // A negative N leaves the tick alone but clears the selection. An index past the end also
    // selects nothing: with three comments, N = 3 gives -1.
    cmbComment->setCurrentIndex(cbAssociate->isChecked() && N >= 0 && N < cmbComment->count() ? N : -1);
    updateArrowStart();
}

int TdlgAdvLineStyle::AssociatedLocation() const { return udComment->value(); }

void TdlgAdvLineStyle::setAssociatedLocation(int L)
{
    udComment->setValue(L);
    pbComment->update();
}

void TdlgAdvLineStyle::cbAssociateClick()
{
    const bool on = cbAssociate->isChecked();
    Label1->setVisible(on);
    cmbComment->setVisible(on);
    updateArrowStart();
}

void TdlgAdvLineStyle::cmbCommentCloseUp()
{
    // Picking a comment also gives the line that comment's colour.
    const int i = cmbComment->currentIndex();
    if (i >= 0 && i < static_cast<int>(fColors.size()))
        setLineColor(fColors[std::size_t(i)]);
    updateArrowStart();
}

void TdlgAdvLineStyle::updateArrowStart()
{
    // isHidden reflects the label's own hide or show, whereas isVisible would be false for as long
    // as the dialog itself is not on screen.
    const bool on = !Label1->isHidden() && cmbComment->currentIndex() >= 0;
    Label2->setVisible(on);
    pbComment->setVisible(on);
    udComment->setVisible(on);
}

QPoint TdlgAdvLineStyle::PositionPoint(int L, const QSize& Size)
{
    // Positions run from the top left down the left side, along the bottom, up the right side and
    // back along the top. In a 120 by 84 box the columns are 12, 60, 108 and the rows 12, 42, 72,
    // so L = 3 gives (60, 72). The passing values -1 and 8 fall back to the top left.
    const int l = kMargin, t = kMargin;
    const int r = Size.width() - kMargin, b = Size.height() - kMargin;
    const int mx = (l + r) / 2, my = (t + b) / 2;
    static const std::array<std::array<int, 2>, 8> kinds = {
        {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}};
    if (L < 0 || L > 7)
        return {l, t};
    const int xs[3] = {l, mx, r};
    const int ys[3] = {t, my, b};
    return {xs[kinds[std::size_t(L)][0]], ys[kinds[std::size_t(L)][1]]};
}

int TdlgAdvLineStyle::NearestPosition(const QPoint& P, const QSize& Size)
{
    int best = 0;
    double bestD = -1;
    for (int L = 0; L < 8; ++L) {
        const QPoint q = PositionPoint(L, Size);
        const double d = std::hypot(double(q.x() - P.x()), double(q.y() - P.y()));
        // A negative bestD means nothing has been measured yet. Because the test is strict, a tie
        // keeps the lower number: the centre (60, 42) of a 120 by 84 box is 30 from both 3 and 7,
        // and 3 wins.
        if (bestD < 0 || d < bestD) {
            best = L;
            bestD = d;
        }
    }
    return best;
}

void TdlgAdvLineStyle::paintBox(QPainter& P)
{
    const QSize s = pbComment->size();
    P.fillRect(QRect(QPoint(0, 0), s), Qt::white);
    P.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRect(QPoint(kMargin, kMargin), QPoint(s.width() - kMargin, s.height() - kMargin)));
    const QPoint at = PositionPoint(udComment->value(), s);
    P.setPen(QPen(Qt::red, 1));
    P.drawRect(QRect(at.x() - 8, at.y() - 8, 16, 16));
}

void TdlgAdvLineStyle::pbCommentClick()
{
    udComment->setValue(NearestPosition(fPBoxMouse, pbComment->size()));
    pbComment->update();
}

void TdlgAdvLineStyle::udCommentChanged()
{
    if (fWrapping)
        return;
    // Queued so that the spin box finishes its own change before the value is altered again. Until
    // the call runs, AssociatedLocation can still return -1 or 8.
    QMetaObject::invokeMethod(this, [this] { WrapPosition(); }, Qt::QueuedConnection);
}

void TdlgAdvLineStyle::WrapPosition()
{
    // The setValue calls below raise valueChanged at once; the flag makes udCommentChanged ignore
    // them, so no second wrap is queued.
    fWrapping = true;
    if (udComment->value() >= 8)
        udComment->setValue(0);
    else if (udComment->value() <= -1)
        udComment->setValue(7);
    fWrapping = false;
    pbComment->update();
}

void TdlgAdvLineStyle::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBasePanelNP::resizeEvent(e);
    const int w = std::max(100, pnlDlgMain->width() - 16);
    pnlMain->resize(w, pnlMain->height());
    const int half = w / 2;
    lblLineWidth->move(half, 8);
    // With w = 300 the width edit starts at 150 and is 142 wide, the style combo takes the same
    // width, and the colour box spans both at 284.
    seLineWidth->setGeometry(half, 28, w - half - 8, 24);
    cmbLineStyle->resize(seLineWidth->width(), 24);
    cmbLineColor->setGeometry(8, 76, seLineWidth->x() + seLineWidth->width() - 8, 24);
    pnlArrow->setGeometry(8, pnlMain->y() + pnlMain->height() + 6, w,
                          std::max(120, pnlDlgMain->height() - pnlMain->height() - 20));
    const int inner = pnlArrow->width();
    cbAssociate->resize(inner - 16, cbAssociate->sizeHint().height());
    cmbComment->resize(inner - 16, 24);
    // Placed before pbComment, whose width is taken from this x. With inner = 300 the spin box
    // starts at 272 and the paint box runs from 8 to 268, leaving a gap of 4.
    udComment->setGeometry(inner - 8 - 20, Label2->y() + 20, 20, 40);
    const int top = Label2->y() + Label2->height() + 4;
    pbComment->setGeometry(8, top, std::max(40, udComment->x() - 12), std::max(40, pnlArrow->height() - top - 8 - 6));
}
