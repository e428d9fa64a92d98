#pragma once
// The style palette: a panel beside the drawing that shows a style set as an
// accordion of group rows and style rows. Each style row shows the style's
// name and a small painted sample; one group is open at a time; clicking a
// style row reports the style's index.
//
// The rows live in a grid of four columns: 0 the name, 1 the sample, 2 the
// row kind ("G" group, "S" style) and 3 the style index as decimal text
// (empty for groups). Columns 2 and 3 are hidden except while rows are
// added or searched. Row numbers are the grid's own (hidden rows counted).
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image_list.h"

#include <QFrame>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QTableWidget;

// The values of one style row.
struct TQMRStyleInfo {
    int StyleIndex = 0;
    int LineColor = 0;
    TKXPointStyle PointStyle = kxpsCross;
    platform::TPenStyle LineStyle = platform::psSolid;
    int LineWidth = 1;
    int FillStyle = 4;
    QString PointText;
};

// A style row was clicked.
using TQMRStyleSelectEvent = std::function<void(int StyleIndex, TObject* Sender)>;

// The sample of a style row: an image of Size (24 bits per pixel) with the
// style painted into (0, 0) .. (width - 1, height - 1) as the normal style
// example paints it, custom point labels in Font.
QImage PaintStylePaletteSample(const TQMRStyleInfo& Info, QSize Size, const platform::TFont& Font);

class TQMRADVStylePalette : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TQMRADVStylePalette(QWidget* parent = nullptr);
    ~TQMRADVStylePalette() override;

    // Row height; Loaded sets it from the screen (36 pixels at 96 DPI).
    int ButtonHeight() const { return fButtonHeight; }
    void setButtonHeight(int v) { fButtonHeight = v; }
    const platform::ImageList* ImageList() const { return fImageList; }
    void setImageList(const platform::ImageList* list) { fImageList = list; }
    int SelectedStyle() const { return fSelectedStyle; }
    // Selects the row of style V and opens its group; an index without a
    // row leaves the open group open.
    void setSelectedStyle(int V);
    int ButtonWidth() const { return fButtonWidth; }
    void setButtonWidth(int v) { fButtonWidth = v; }
    TTMSStyle ComponentStyle() const { return fStyle; }

    TNotifyEvent OnHelpClick; // for the owner; the palette never raises it
    TQMRStyleSelectEvent OnStyleSelect;
    TNotifyEvent OnGroupSelect;

    // Sets up the grid (done by the constructor).
    void Loaded();
    void AddGroup(const QString& ButtonCaption);
    void AddStyle(const QString& StyleCaption, const TQMRStyleInfo& StyleInfo);
    // Unhides all rows and columns and leaves one empty row.
    void Clear();
    void CompleteGroup() {}
    // Opens the first row's group.
    void CompleteGroups();
    void SetComponentStyle(TTMSStyle AStyle) { fStyle = AStyle; }
    // Forgets ImageList when AComponent is it.
    void Notification(const void* AComponent);

    // A click on a cell of the grid (what a mouse click runs).
    void CellClick(int ACol, int ARow);

    QTableWidget* Grid() const { return sgStyles; }
    // The row of the open group (-1 before the first group).
    int LastGroup() const { return FLastGroup; }
    int SelectedRow() const { return fSelectedRow; }
    // Row kind and index text of a row ("" past the end).
    QString RowKind(int Row) const;
    QString RowIndex(int Row) const;
    int RowCount() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void unhideAll();
    void hideInfoColumns();
    void openGroup(int Row);
    void fitColumns();

    int fButtonHeight = 20;
    const platform::ImageList* fImageList = nullptr;
    int fSelectedStyle = 0;
    TTMSStyle fStyle = tsWindows10;
    int fButtonWidth = 0;
    QTableWidget* sgStyles = nullptr;
    int FLastGroup = -1;
    bool FFirstGroup = false;
    int fSelectedRow = 0;
    std::vector<int> FCellList;
};

// The characters the palette's text column needs for the style names of a
// set: the longest name with a blank is split at the blank nearest to its
// middle from the left and needs its longer part; a name without a blank
// needs its length.
int StylePaletteTextChars(const platform::StringList& SetList);

// Fills a palette from a style set (what TQMRAdvStyleSet::CreatePalette
// does): clears it; for a non-empty set gives it the width its names need
// (StylePaletteWidth, also the width of a plain panel around it), adds a
// group row per group line and a style row per style line (values read with
// the set's defaults) and opens the first group. False for an empty set
// (StylePaletteWidth unchanged).
bool CreateStylePalette(const platform::StringList& SetList, TQMRADVStylePalette* thePalette,
                        int& StylePaletteWidth);
