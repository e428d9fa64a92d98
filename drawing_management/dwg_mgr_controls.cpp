/*
 * Paints list rows that show a picture before their text, and lays out button toolbars with a
 * caption strip. A delegate hands a row back to its list box when a draw handler or picture source
 * is set; the box then asks for the picture number and places picture and text through one layout
 * function. The toolbar keeps its buttons in the order added and measures, places and paints them
 * separately. Layout and painting take their areas from the same static rectangle functions, so a
 * change to the caption geometry reaches both.
 */
#include "drawing_management/dwg_mgr_controls.h"

#include "platform/core/numbers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QPainter>

#include <algorithm>

// ---------------------------------------------------------------------------
// TQMRImageListBox
// ---------------------------------------------------------------------------

namespace {

class ImageListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ImageListBoxDelegate(TQMRImageListBox* box) : QStyledItemDelegate(box), fBox(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // An image list alone is not enough to leave Qt's standard drawing: OnGetImageIndex must
        // be set too, unless OnDrawItem takes over the row.
        if (!fBox->OnDrawItem && !(fBox->ImageList() && fBox->OnGetImageIndex)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        fBox->DrawItem(*painter, index.row(), option.rect, option.state.testFlag(QStyle::State_Selected));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // One spare pixel above and below the picture: images 16 high need a row of at least 18. A
        // taller font keeps its own height.
        if (const auto* list = fBox->ImageList())
            s.setHeight(std::max(s.height(), list->Height() + 2));
        return s;
    }

private:
    TQMRImageListBox* fBox;
};

} // namespace

TQMRImageListBox::TQMRImageListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list may then use one measured size for all rows, so a row cannot have a height of its
    // own.
    setUniformItemSizes(true);
    // The box is the delegate's parent because setItemDelegate takes no ownership; this also keeps
    // the delegate's pointer to the box valid.
    setItemDelegate(new ImageListBoxDelegate(this));
}

void TQMRImageListBox::setImageList(const platform::ImageList* list)
{
    FImageList = list;
    // Row heights depend on the image height through the delegate's sizeHint, so a repaint alone
    // would keep the old heights.
    doItemsLayout();
    viewport()->update();
}

void TQMRImageListBox::AddItem(const QString& Text, int Object)
{
    auto* item = new QListWidgetItem(Text);
    item->setData(Qt::UserRole, Object);
    addItem(item);
}

int TQMRImageListBox::Object(int Index) const
{
    const QListWidgetItem* it = item(Index);
    // An index without an item gives -1, while an item that was added without an object number
    // reads as 0.
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

void TQMRImageListBox::setItemIndex(int Index)
{
    // Any index out of range counts as "none". The current row and the selection are separate
    // states in a multi-selection list, so both are reset.
    if (Index < 0 || Index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
}

int TQMRImageListBox::SelCount() const { return static_cast<int>(selectedItems().size()); }

bool TQMRImageListBox::Selected(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it && it->isSelected();
}

void TQMRImageListBox::setSelected(int Index, bool Value)
{
    if (QListWidgetItem* it = item(Index))
        it->setSelected(Value);
}

// Centres picture and text vertically, each by its own height. For a row at left 0, top 20, height
// 18, with a 16 by 16 picture and text 13 high, the picture goes to (1, 21) and the text to (21,
// 22), which leaves 4 pixels between them.
TQMRImageListBox::ItemLayout TQMRImageListBox::LayoutItem(const QRect& Rect, const QSize& PictureSize, int TextHeight)
{
    // The rectangle's bottom edge is exclusive, as the item rectangles of
    // the list are measured.
    const int top = Rect.top();
    const int bottom = Rect.top() + Rect.height();
    return {QPoint(Rect.left() + 1, (top + bottom - PictureSize.height()) / 2),
            QPoint(Rect.left() + PictureSize.width() + 5, (top + bottom - TextHeight) / 2)};
}

int TQMRImageListBox::ImageIndexOf(int Index)
{
    int image = -1;
    if (OnGetImageIndex)
        OnGetImageIndex(Index, image, this);
    return image;
}

QImage TQMRImageListBox::ItemPicture(int Index)
{
    const int n = ImageIndexOf(Index);
    // A number past the end of the list falls through to the blank just like a negative one, so a
    // stale picture number does no harm to the indent.
    if (FImageList && n >= 0 && n < FImageList->Count())
        return FImageList->Image(n);
    // A blank of the image size: the mask colour everywhere, drawn
    // transparently.
    const QSize size = FImageList ? QSize(FImageList->Width(), FImageList->Height()) : QSize(16, 16);
    QImage blank(size, QImage::Format_ARGB32);
    // A QImage made from a size has undefined pixels until it is filled.
    blank.fill(Qt::transparent);
    return blank;
}

void TQMRImageListBox::DrawItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected)
{
    // The handler replaces the background and highlight as well, and is not passed Selected; it
    // has to ask the control for the row's state.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, Canvas);
        return;
    }
    const QPalette& pal = palette();
    Canvas.fillRect(Rect, Selected ? pal.highlight() : pal.base());
    const QImage picture = ItemPicture(Index);
    const QFontMetrics fm(font());
    const ItemLayout at = LayoutItem(Rect, picture.size(), fm.height());
    Canvas.drawImage(at.Picture, picture);
    Canvas.setPen(Selected ? pal.highlightedText().color() : pal.text().color());
    Canvas.setFont(font());
    const QListWidgetItem* it = item(Index);
    // QRect::right() is the last column inside, hence the + 1: a row 100 wide from 0 with text at
    // 21 leaves 79 pixels. The lower limit of 0 covers rows narrower than the picture.
    Canvas.drawText(QRect(at.Text, QSize(std::max(0, Rect.right() - at.Text.x() + 1), fm.height())),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, it ? it->text() : QString());
}

// ---------------------------------------------------------------------------
// TQMRAdvToolbar
// ---------------------------------------------------------------------------

namespace {

// Takes r and b as exclusive edges; QRect's two-point constructor would count them as inside and
// make the rectangle one pixel too large each way.
QRect edges(int l, int t, int r, int b) { return QRect(QPoint(l, t), QSize(r - l, b - t)); }

} // namespace

TQMRAdvToolbar::TQMRAdvToolbar(QWidget* parent) : QWidget(parent) { AdjustSize(); }

void TQMRAdvToolbar::setCaption(const QString& c)
{
    fCaption = c;
    update();
}

void TQMRAdvToolbar::setBarColor(TColor c)
{
    FBarColor = c;
    update();
}

void TQMRAdvToolbar::setState(TToolBarState s)
{
    fState = s;
    arrangeButtons();
}

void TQMRAdvToolbar::setDockPosition(TDockAlign d)
{
    fDock = d;
    arrangeButtons();
}

void TQMRAdvToolbar::setCaptionPosition(TCaptionPosition p)
{
    fCaptionPosition = p;
    arrangeButtons();
}

void TQMRAdvToolbar::setShowCaption(bool on)
{
    fShowCaption = on;
    AdjustSize();
}

void TQMRAdvToolbar::setCaptionHeight(int h)
{
    fCaptionHeight = h;
    AdjustSize();
}

// The styler's colours are plain fields that send no signal, so changing one later shows only at
// the toolbar's next repaint.
void TQMRAdvToolbar::setToolBarStyler(TQMRAdvToolBarStyler* s)
{
    fStyler = s;
    update();
}

// A floating bar has its strip on top whatever ShowCaption and Position say. For a client of 200
// by 46 at 120 pixels per inch, a caption height of 16 becomes 20, and docked at the top with
// cpBottom the strip covers y 26 to 46.
QRect TQMRAdvToolbar::CaptionRectFor(const QRect& Client, TToolBarState State, TDockAlign Dock,
                                     TCaptionPosition Position, bool ShowCaption, int CaptionHeight, int PixelsPerInch)
{
    const int h = platform::RoundToInt(CaptionHeight * static_cast<double>(PixelsPerInch) / 96.0);
    const int l = Client.left();
    const int t = Client.top();
    const int r = Client.left() + Client.width();
    const int b = Client.top() + Client.height();
    if (State == tsFloating)
        return edges(l, t, r, t + h);
    if (ShowCaption && (Dock == daTop || Dock == daBottom))
        return Position == cpTop ? edges(l, t, r, t + h) : edges(l, b - h, r, b);
    // On side docks cpTop means the left edge and cpBottom the right edge.
    if (ShowCaption && (Dock == daLeft || Dock == daRight))
        return Position == cpTop ? edges(l, t, l + h, b) : edges(r - h, t, r, b);
    // Without a caption the empty rectangle lies at the origin, not at Client, so its position
    // must not be used.
    return QRect(0, 0, 0, 0);
}

QRect TQMRAdvToolbar::ButtonRectFor(const QRect& Client, TToolBarState State, TDockAlign Dock,
                                    TCaptionPosition Position, bool ShowCaption, int CaptionHeight, int PixelsPerInch)
{
    const QRect cap = CaptionRectFor(Client, State, Dock, Position, ShowCaption, CaptionHeight, PixelsPerInch);
    int l = Client.left();
    int t = Client.top();
    int r = Client.left() + Client.width();
    int b = Client.top() + Client.height();
    const int capRight = cap.left() + cap.width();
    const int capBottom = cap.top() + cap.height();
    // These branches must match the cases in CaptionRectFor; with no caption none applies and the
    // whole client area is left for buttons.
    if (State == tsFloating) {
        t = capBottom;
    } else if (ShowCaption && (Dock == daTop || Dock == daBottom)) {
        if (Position == cpTop)
            t = capBottom;
        else
            b = cap.top();
    } else if (ShowCaption && (Dock == daLeft || Dock == daRight)) {
        if (Position == cpTop)
            l = capRight;
        else
            r = cap.left();
    }
    return edges(l, t, r, b);
}

QRect TQMRAdvToolbar::CaptionRect() const
{
    return CaptionRectFor(rect(), fState, fDock, fCaptionPosition, fShowCaption, fCaptionHeight,
                          platform::ScreenPixelsPerInch());
}

QRect TQMRAdvToolbar::ButtonRect() const
{
    return ButtonRectFor(rect(), fState, fDock, fCaptionPosition, fShowCaption, fCaptionHeight,
                         platform::ScreenPixelsPerInch());
}

QLine TQMRAdvToolbar::SeparatorLine() const
{
    const QRect b = ButtonRect();
    const int x = b.left() + b.width() - 2;
    return QLine(x, b.top(), x, b.top() + b.height());
}

void TQMRAdvToolbar::AddButton(QAbstractButton* Button)
{
    Button->setParent(this);
    // setParent hides the button, and hidden buttons are left out of the measuring below, so show
    // has to come after it and before AdjustSize.
    Button->show();
    fButtons.emplace_back(Button);
    AdjustSize();
}

void TQMRAdvToolbar::AdjustSize()
{
    // The 4 covers the left margin and the separator's room: buttons 30 and 40 wide give 76, the
    // last one ends at column 71 and the separator stands at 74.
    int w = 4;
    int h = 0;
    for (const auto& b : fButtons) {
        // Deleted buttons read as null through QPointer. isHidden is true only for buttons hidden
        // themselves, so measuring also works before the form is on screen, when isVisible would
        // be false.
        if (!b || b->isHidden())
            continue;
        const QSize s = b->sizeHint();
        w += s.width() + 1;
        h = std::max(h, s.height());
    }
    if (h == 0)
        h = 22;
    const int cap = (fShowCaption || fState == tsFloating)
                        ? platform::RoundToInt(fCaptionHeight * platform::ScreenPixelsPerInch() / 96.0)
                        : 0;
    const bool vertical = fState != tsFloating && (fDock == daLeft || fDock == daRight);
    resize(vertical ? QSize(h + 4 + cap, w) : QSize(w, h + 4 + cap));
    // Called directly because resize sends no event when the size is unchanged and delays it while
    // the toolbar is hidden.
    arrangeButtons();
}

void TQMRAdvToolbar::arrangeButtons()
{
    const QRect area = ButtonRect();
    int x = area.left() + 1;
    for (const auto& b : fButtons) {
        if (!b || b->isHidden())
            continue;
        const QSize s = b->sizeHint();
        // A button too tall for the area is cut to its height and starts at its top: 22 in an area
        // of 10 becomes 10. Widths are never reduced.
        b->setGeometry(x, area.top() + std::max(0, (area.height() - s.height()) / 2), s.width(),
                       std::min(s.height(), std::max(0, area.height())));
        x += s.width() + 1;
    }
    update();
}

void TQMRAdvToolbar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    arrangeButtons();
}

void TQMRAdvToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect cap = CaptionRect();
    if (!cap.isEmpty()) {
        const TColor back = fStyler ? fStyler->CaptionColor : TColor{0xF5E7DA};
        // With clNone the window colour painted before stays visible under the caption.
        if (back != platform::clNone)
            p.fillRect(cap, platform::ColorToQColor(back));
        if (fStyler && fStyler->CaptionBorderColor != platform::clNone) {
            p.setPen(platform::ColorToQColor(fStyler->CaptionBorderColor));
            // drawRect with a one-pixel pen reaches one pixel beyond the given width and height,
            // so the rectangle is reduced to keep the border inside the strip.
            p.drawRect(cap.adjusted(0, 0, -1, -1));
        }
        p.setPen(platform::ColorToQColor(fStyler ? fStyler->CaptionTextColor : TColor{0}));
        p.drawText(cap, Qt::AlignCenter | Qt::TextSingleLine, fCaption);
    }
    const QLine line = SeparatorLine();
    p.setPen(QPen(platform::ColorToQColor(FBarColor), 1));
    p.drawLine(line);
}
