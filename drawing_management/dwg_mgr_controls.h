#pragma once
// The two controls the drawing manager is made of.
//
// TQMRImageListBox is a multi-selection list whose items draw a small
// picture before their text. The picture of an item comes from the image
// list through OnGetImageIndex; an item without one (-1) gets a blank of the
// image size, so every text starts at the same indent. An OnDrawItem handler
// replaces the drawing altogether. Each item carries an object number
// (Qt::UserRole), the drawing number in the manager.
//
// TQMRAdvToolbar is a toolbar panel with a caption strip and a separator
// line in a colour of its own (BarColor). Its caption and button areas are
// pure functions of its state, dock position, caption position, ShowCaption,
// CaptionHeight (pixels at 96 pixels per inch) and the screen's pixels per
// inch; the toolbar lays its buttons out left to right in the button area.
//
// TQMRAdvToolBarStyler holds the caption colours the toolbars of a form
// share. Colours are BGR integers (TColor); platform::clNone is "no colour".
#include "foundation/qmr_base_const.h"
#include "platform/ui/image_list.h"

#include <QLine>
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QAbstractButton;

// Index is the item; ImageIndex (-1 on entry) receives the picture number,
// -1 for none.
using TQMRGetImageIndexEvent = std::function<void(int Index, int& ImageIndex, TObject* Sender)>;

class TQMRImageListBox : public QListWidget, public TObject {
    Q_OBJECT
public:
    using TDrawItemEvent = std::function<void(TQMRImageListBox* Control, int Index, const QRect& Rect, QPainter& Canvas)>;

    explicit TQMRImageListBox(QWidget* parent = nullptr);

    // The item pictures (not owned; the owner keeps the list alive while set).
    const platform::ImageList* ImageList() const { return FImageList; }
    void setImageList(const platform::ImageList* list);

    TQMRGetImageIndexEvent OnGetImageIndex;
    TDrawItemEvent OnDrawItem;

    // Appends an item with its object number.
    void AddItem(const QString& Text, int Object);
    int Object(int Index) const;
    int ItemIndex() const { return currentRow(); }
    // Makes Index the current and only selected item (-1: none).
    void setItemIndex(int Index);
    int SelCount() const;
    bool Selected(int Index) const;
    void setSelected(int Index, bool Value);

    // Where an item's parts go inside Rect: the picture's top left and the
    // text's top left for a picture of PictureSize and a text TextHeight
    // pixels high.
    struct ItemLayout {
        QPoint Picture;
        QPoint Text;
    };
    static ItemLayout LayoutItem(const QRect& Rect, const QSize& PictureSize, int TextHeight);
    // The picture number OnGetImageIndex gives an item (-1 without a handler).
    int ImageIndexOf(int Index);
    // The picture an item shows: the list's image, or for a negative number
    // a blank of the image size (transparent).
    QImage ItemPicture(int Index);

    // Paints item Index into Rect, as the list does.
    void DrawItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected);

private:
    const platform::ImageList* FImageList = nullptr;
};

enum TToolBarState : std::uint8_t { tsDocked = 0, tsFloating = 1, tsFixed = 2 };
enum TDockAlign : std::uint8_t { daLeft = 0, daTop = 1, daRight = 2, daBottom = 3 };
enum TCaptionPosition : std::uint8_t { cpTop = 0, cpBottom = 1 };

// The caption colours of a form's toolbars.
class TQMRAdvToolBarStyler : public QObject {
    Q_OBJECT
public:
    explicit TQMRAdvToolBarStyler(QObject* parent = nullptr) : QObject(parent) {}

    TColor CaptionBorderColor = platform::clNone;
    TColor CaptionBorderColorHot = platform::clNone;
    TColor CaptionColor = 0xF5E7DA;
    TColor CaptionColorHot = 0xF5E7DA;
    TColor CaptionColorHotTo = 0xF5E7DA;
    TColor CaptionColorTo = platform::clNone;
    TColor CaptionTextColor = 0;
    TColor CaptionTextColorHot = 0;
    TColor BorderColor = platform::clNone;
};

class TQMRAdvToolbar : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvToolbar(QWidget* parent = nullptr);

    QString Caption() const { return fCaption; }
    void setCaption(const QString& c);
    TColor BarColor() const { return FBarColor; }
    void setBarColor(TColor c);
    TToolBarState State() const { return fState; }
    void setState(TToolBarState s);
    TDockAlign DockPosition() const { return fDock; }
    void setDockPosition(TDockAlign d);
    TCaptionPosition CaptionPosition() const { return fCaptionPosition; }
    void setCaptionPosition(TCaptionPosition p);
    bool ShowCaption() const { return fShowCaption; }
    void setShowCaption(bool on);
    int CaptionHeight() const { return fCaptionHeight; }
    void setCaptionHeight(int h);
    TQMRAdvToolBarStyler* ToolBarStyler() const { return fStyler; }
    void setToolBarStyler(TQMRAdvToolBarStyler* s);

    // The caption strip and the button area of a toolbar whose client
    // rectangle is Client.
    static QRect CaptionRectFor(const QRect& Client, TToolBarState State, TDockAlign Dock, TCaptionPosition Position,
                                bool ShowCaption, int CaptionHeight, int PixelsPerInch);
    static QRect ButtonRectFor(const QRect& Client, TToolBarState State, TDockAlign Dock, TCaptionPosition Position,
                               bool ShowCaption, int CaptionHeight, int PixelsPerInch);
    // Of this toolbar, on the screen in force.
    QRect CaptionRect() const;
    QRect ButtonRect() const;
    // The separator: one pixel wide, 2 pixels left of the button area's
    // right edge, from its top to its bottom.
    QLine SeparatorLine() const;

    // Takes a button (reparented to the toolbar) and lays the buttons out.
    void AddButton(QAbstractButton* Button);
    const std::vector<QPointer<QAbstractButton>>& Buttons() const { return fButtons; }
    // Sizes the toolbar to its visible buttons and caption.
    void AdjustSize();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrangeButtons();

    QString fCaption;
    TColor FBarColor = 0xE4E3E2;
    TToolBarState fState = tsDocked;
    TDockAlign fDock = daTop;
    TCaptionPosition fCaptionPosition = cpBottom;
    bool fShowCaption = true;
    int fCaptionHeight = 16;
    QPointer<TQMRAdvToolBarStyler> fStyler;
    std::vector<QPointer<QAbstractButton>> fButtons;
};
