// The on-screen draw list: drawing values, viewer mapping, cell lookups,
// settings of a cell, painting over the viewer and the printing parts.
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/arc_expansion.h"
#include "takeoff_model/figure_reader.h"

#include "platform/ui/graphics.h"
#include "foundation/drawing_helpers.h"
#include "foundation/geometry.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/ui/screen.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/style_set.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Saves the painter's state and restores it when the scope ends, also on an
// exception.
struct PainterScope {
    // Holds a reference only, so the painter must outlive the scope. Painting code below opens a
    // scope before it changes pen or brush, and the caller's tools come back at the closing brace.
    QPainter& p;
    explicit PainterScope(QPainter& painter) : p(painter) { p.save(); }
    ~PainterScope() { p.restore(); }
    // Copying is forbidden because a copy would call restore() a second time for one save() and
    // unbalance the painter's state stack.
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;
};

int roundInt(double v) { return platform::RoundToInt(v); }

// Sets a value of the drawing list only when it differs, so an unchanged
// value marks nothing as changed.
template <class Get, class Set, class V>
void setIfChanged(TQMRDrawingListOS& l, Get get, Set set, const V& v)
{
    // Get and Set are pointers to member functions of the drawing list. Both are called on the
    // same object, so the comparison is with the value the list holds now.
    if ((l.*get)() != v)
        (l.*set)(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TQMRAdvDrawListOS::TQMRAdvDrawListOS()
{
    fDrawAnnotateCursor = false;
    FCellSelection = std::make_unique<platform::StringList>();
    // The raw pointer is taken before ownership moves to the base, since the unique_ptr is empty
    // after the move. fDrawingListOS is therefore a borrowed pointer, valid only while the base
    // keeps this list.
    auto list = std::make_unique<TQMRDrawingListOS>();
    list->OnMessageEvent = OnMessageEvent();
    fDrawingListOS = list.get();
    setOwnedDrawingList(std::move(list));
    fViewDrawScale = 1;
}

TQMRAdvDrawListOS::~TQMRAdvDrawListOS()
{
    // The body of a destructor runs before members and bases are destroyed, so the list is emptied
    // while FCellSelection and the base's state still exist.
    if (TQMRDrawingListOS* list = DrawingListOS())
        list->Empty();
}

TQMRDrawingListOS* TQMRAdvDrawListOS::DrawingListOS() const
{
    return fDrawingListOS;
}

TQMRCellListOS* TQMRAdvDrawListOS::currentCellListOS() const
{
    // The cast gives null both when there is no current cell list and when it is of another type,
    // so a caller has to test the result before use.
    return dynamic_cast<TQMRCellListOS*>(currentCellList());
}

// Drops the sheet part of a cell reference. The drawing list is searched by the row and column
// text alone, so lookups in this class go through here or parse the reference the same way.
QString TQMRAdvDrawListOS::rowColOf(const QString& SRC)
{
    QString sheet;
    QString rowCol;
    ParseCellRef(SRC, sheet, rowCol);
    return rowCol;
}

// ---------------------------------------------------------------------------
// Values of the current drawing

double TQMRAdvDrawListOS::Acrobat_Multiplier() const
{
    // The values in this section live in the drawing list, not here. The accessors rely on the
    // pointer set in the constructor and take no drawing index, so what they return follows the
    // list's current drawing.
    return fDrawingListOS->Acrobat_Multiplier();
}

void TQMRAdvDrawListOS::setAcrobat_Multiplier(double v)
{
    fDrawingListOS->setAcrobat_Multiplier(v);
}

int TQMRAdvDrawListOS::DpiX() const
{
    return fDrawingListOS->DpiX();
}

void TQMRAdvDrawListOS::setDpiX(int v)
{
    setIfChanged(*fDrawingListOS, &TQMRDrawingListOS::DpiX, &TQMRDrawingListOS::setDpiX, v);
}

int TQMRAdvDrawListOS::DpiY() const
{
    return fDrawingListOS->DpiY();
}

void TQMRAdvDrawListOS::setDpiY(int v)
{
    setIfChanged(*fDrawingListOS, &TQMRDrawingListOS::DpiY, &TQMRDrawingListOS::setDpiY, v);
}

int TQMRAdvDrawListOS::SizeX() const
{
    return fDrawingListOS->SizeX();
}

void TQMRAdvDrawListOS::setSizeX(int v)
{
    setIfChanged(*fDrawingListOS, &TQMRDrawingListOS::SizeX, &TQMRDrawingListOS::setSizeX, v);
}

int TQMRAdvDrawListOS::SizeY() const
{
    return fDrawingListOS->SizeY();
}

void TQMRAdvDrawListOS::setSizeY(int v)
{
    setIfChanged(*fDrawingListOS, &TQMRDrawingListOS::SizeY, &TQMRDrawingListOS::setSizeY, v);
}

int TQMRAdvDrawListOS::Rotation() const
{
    return fDrawingListOS->Rotation();
}

void TQMRAdvDrawListOS::setRotation(int v)
{
    setIfChanged(*fDrawingListOS, &TQMRDrawingListOS::Rotation, &TQMRDrawingListOS::setRotation, v);
}

TQMRViewerType TQMRAdvDrawListOS::ViewerType() const
{
    return fDrawingListOS->ViewerType();
}

void TQMRAdvDrawListOS::setViewerType(TQMRViewerType v)
{
    fDrawingListOS->setViewerType(v);
}

int TQMRAdvDrawListOS::ViewerVersion() const
{
    return fDrawingListOS->ViewerVersion();
}

void TQMRAdvDrawListOS::setViewerVersion(int v)
{
    fDrawingListOS->setViewerVersion(v);
}

bool TQMRAdvDrawListOS::ShowColors() const
{
    return fDrawingListOS->ShowColors();
}

void TQMRAdvDrawListOS::setShowColors(bool v)
{
    fDrawingListOS->setShowColors(v);
}

bool TQMRAdvDrawListOS::ShowThickLines() const
{
    return fDrawingListOS->ShowThickLines();
}

void TQMRAdvDrawListOS::setShowThickLines(bool v)
{
    fDrawingListOS->setShowThickLines(v);
}

bool TQMRAdvDrawListOS::WhiteBackground() const
{
    return fDrawingListOS->WhiteBackground();
}

void TQMRAdvDrawListOS::setWhiteBackground(bool v)
{
    fDrawingListOS->setWhiteBackground(v);
}

QString TQMRAdvDrawListOS::LayersVisible() const
{
    return fDrawingListOS->LayersVisible();
}

void TQMRAdvDrawListOS::setLayersVisible(const QString& v)
{
    fDrawingListOS->setLayersVisible(v);
}

int TQMRAdvDrawListOS::LayerCount() const
{
    return fDrawingListOS->LayerCount();
}

int TQMRAdvDrawListOS::LayoutIndex() const
{
    return fDrawingListOS->LayoutIndex();
}

void TQMRAdvDrawListOS::setLayoutIndex(int v)
{
    fDrawingListOS->setLayoutIndex(v);
}

bool TQMRAdvDrawListOS::EnableHatches() const
{
    return fDrawingListOS->EnableHatches();
}

void TQMRAdvDrawListOS::setEnableHatches(bool v)
{
    fDrawingListOS->setEnableHatches(v);
}

int TQMRAdvDrawListOS::Page() const
{
    return fDrawingListOS->Page();
}

QString TQMRAdvDrawListOS::FileName() const
{
    return fDrawingListOS->FileName();
}

QString TQMRAdvDrawListOS::DrawingScale() const
{
    return fDrawingListOS->Scale();
}

int TQMRAdvDrawListOS::PathCount() const
{
    return fDrawingListOS->PathCount();
}

QString TQMRAdvDrawListOS::PathData() const
{
    return fDrawingListOS->PathData();
}

bool TQMRAdvDrawListOS::getLayerVisible(int Index) const
{
    return fDrawingListOS->getLayerVisible(Index);
}

void TQMRAdvDrawListOS::setLayerVisible(int Index, bool Value)
{
    fDrawingListOS->setLayerVisible(Index, Value);
}

int TQMRAdvDrawListOS::DrawingIndex() const
{
    return fDrawingListOS->DrawingIndex();
}

void TQMRAdvDrawListOS::setDrawingIndex(int Value)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l)
        return;
    l->setDrawingIndex(Value);
    // The file name is replaced only when the list has one for the new index. An index without a
    // name leaves the previous fDrawingFileName in force.
    const QString name = l->getDrawingFilePathName(Value);
    if (!name.isEmpty())
        fDrawingFileName = name;
}

double TQMRAdvDrawListOS::Zoom() const
{
    return fDrawingListOS->Zoom();
}

void TQMRAdvDrawListOS::setZoom(double v)
{
    // The zoom is kept twice: storeZoom sets this object's copy, and the list's copy is the one
    // Zoom() returns. Both must be written or the two drift apart.
    storeZoom(v);
    fDrawingListOS->setZoom(v);
}

TPoint TQMRAdvDrawListOS::ZoomOrigin() const
{
    return fDrawingListOS->ZoomOrigin();
}

void TQMRAdvDrawListOS::setZoomOrigin(const TPoint& v)
{
    if (fZoomOrigin != v)
        fZoomOrigin = v;
    fDrawingListOS->setZoomOrigin(v);
}

void TQMRAdvDrawListOS::setOrgX(double Value)
{
    if (OrgX() != Value)
        storeOrgX(Value);
    // The own copy keeps the fraction while the list receives a whole number: 10.6 is stored here
    // as 10.6 and passed on as 11. The list is written even when the own value did not change.
    fDrawingListOS->setOriginX(static_cast<double>(platform::Round(Value)));
}

void TQMRAdvDrawListOS::setOrgY(double Value)
{
    if (OrgY() != Value)
        storeOrgY(Value);
    fDrawingListOS->setOriginY(static_cast<double>(platform::Round(Value)));
}

TQMRRealPoint TQMRAdvDrawListOS::LastPoint() const
{
    TQMRPointList* list = CurrentList();
    // (-1, -1) is the answer when there is no point list or the list is empty. Testing the count
    // first also keeps Count() - 1 from becoming a negative index.
    if (!list || list->Count() == 0)
        return TQMRRealPoint{-1, -1};
    return list->getPoint(list->Count() - 1);
}

void TQMRAdvDrawListOS::SetOnDescriptionChange(const TDescriptionChangeEvent& v)
{
    // The handler is kept here and also handed to the list, which is the object that raises the
    // event.
    fOnDescriptionChange = v;
    if (TQMRDrawingListOS* l = DrawingListOS())
        l->OnDescriptionChange = v;
}

// ---------------------------------------------------------------------------
// The current drawing and its file

void TQMRAdvDrawListOS::setFileInfo(const QString& AFileName, int APage, bool ANoAdd)
{
    // File and page are remembered before the lookup, so they hold even when no list exists or
    // when ANoAdd stops the entry from being added. ChangeSRC and ParseSheetInfo later use them to
    // create a drawing.
    fDrawingFileName = AFileName;
    fPage = APage;
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l)
        return;
    const QString folder = platform::ExtractFilePath(AFileName);
    const QString name = platform::ExtractFileName(AFileName);
    // The same folder may be pooled more than once: try each, last first.
    int path = l->FindPath(folder, -1);
    // Each round passes the last path index back to FindPath to get the next match for the same
    // folder; a negative result ends the search. The first path that holds the name and page wins.
    while (path >= 0) {
        const int found = l->IndexOf(name, APage, path);
        if (found >= 0) {
            l->setDrawingNo(found);
            return;
        }
        path = l->FindPath(folder, path);
    }
    if (ANoAdd)
        return;
    const int newPath = l->AddPath(folder);
    // The caller gives no dimensions here, so the entry gets fixed ones: 200 for both resolutions
    // and 17000 by 22000 for the size. setDrawingFileInfo is the call that supplies real values.
    l->AddDrawingEntry(name, APage, 200, 200, 17000, 22000, newPath);
}

void TQMRAdvDrawListOS::setDrawingFileInfo(const QString& file_name, int newPage, int iDpiX, int iDpiY, int iSizeX,
                                           int iSizeY)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (l) {
        fPath = l->AddPath(platform::ExtractFilePath(file_name));
        const QString name = platform::ExtractFileName(file_name);
        const int found = l->IndexOf(name, newPage, fPath);
        if (found < 0) {
            l->AddDrawingEntry(name, newPage, iDpiX, iDpiY, iSizeX, iSizeY, fPath);
        } else {
            // The entry is made current first because the four setters after it take no index and
            // write to the current drawing. In the other order they would change the drawing that
            // was current before.
            l->setDrawingNo(found);
            l->setDpiX(iDpiX);
            l->setDpiY(iDpiY);
            l->setSizeX(iSizeX);
            l->setSizeY(iSizeY);
        }
    }
    // Name, page and resolution are also stored on this object, with or without a drawing list.
    fDrawingFileName = file_name;
    fPage = newPage;
    setXRes(iDpiX);
    setYRes(iDpiY);
}

void TQMRAdvDrawListOS::ReplaceDrawingFileInfo(const QString& AOldName, const QString& ANewName, int AOldPage,
                                               int ANewPage, TQMRViewerType AViewerType)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (l) {
        const int oldPath = l->AddPath(platform::ExtractFilePath(AOldName));
        // The old entry is looked up by its old name, page and folder before anything is renamed.
        // When it is not found, the new file is added as a fresh entry with the same fixed
        // dimensions that setFileInfo uses.
        const int old = l->IndexOf(platform::ExtractFileName(AOldName), AOldPage, oldPath);
        const int newPath = l->AddPath(platform::ExtractFilePath(ANewName));
        if (old < 0) {
            fPath = newPath;
            l->AddDrawingEntry(platform::ExtractFileName(ANewName), ANewPage, 200, 200, 17000, 22000, newPath);
        } else {
            l->setDrawingNo(old);
            // The entry's key changes; its values stay.
            l->setDrawingFileName(old, ANewName);
            l->setPage(old, ANewPage);
            l->setPath(old, newPath);
        }
        l->setViewerType(AViewerType);
    }
    fDrawingFileName = ANewName;
    fPage = ANewPage;
}

void TQMRAdvDrawListOS::UpdateDrawingPaths(const QString& sFileName, int iPage, int UpdateType)
{
    fDrawingListOS->UpdateDrawingPaths(sFileName, iPage, UpdateType);
}

QString TQMRAdvDrawListOS::getDrawing_Page(int iDwg) const
{
    return fDrawingListOS->getDrawing_Page(iDwg);
}

int TQMRAdvDrawListOS::drawingOfCell(const QString& newSRC)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l)
        return -1;
    // A cell that no drawing holds is answered with the current drawing, so file names shown for a
    // cell not yet measured are those of the drawing it would be measured on.
    const int d = l->FindDrawingNo(rowColOf(newSRC));
    return d >= 0 ? d : l->DrawingNo();
}

QString TQMRAdvDrawListOS::getFullDrawingName(const QString& newSRC)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l || l->Count() == 0)
        return QString();
    return l->getFullDrawingFileName(drawingOfCell(newSRC));
}

QString TQMRAdvDrawListOS::ExtFileName(const QString& newSRC) { return getFullDrawingName(newSRC); }

QString TQMRAdvDrawListOS::ExtDrawingName(const QString& newSRC)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l || l->Count() == 0)
        return QString();
    const int d = drawingOfCell(newSRC);
    const QString name = l->getDrawingFileName(d);
    if (name.isEmpty())
        return QString();
    // Gives text such as "plan.pdf, Page 3". A drawing without a name gives an empty string
    // instead of a lone page number.
    return name + QStringLiteral(", Page ") + QString::number(l->getPage(d));
}

QString TQMRAdvDrawListOS::ExtDescription(const QString& newSRC)
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l || l->Count() == 0)
        return QString();
    // This lookup does not go through drawingOfCell: a cell that no drawing holds has no
    // description, and falling back to the current drawing would show another one's text.
    const int d = l->FindDrawingNo(rowColOf(newSRC));
    return d >= 0 ? l->getDescription(d) : QString();
}

void TQMRAdvDrawListOS::getFileInfo(const QString& SRC, QString& PrintFileName, int& Page, int& Rotation)
{
    // The outputs are filled before the tests, so each early return leaves the current file name
    // with page 0 and rotation 0.
    PrintFileName = fDrawingFileName;
    Page = 0;
    Rotation = 0;
    TQMRDrawingListOS* l = DrawingListOS();
    if (SRC.isEmpty() || !l)
        return;
    const int i = l->FindDrawingNo(rowColOf(SRC));
    if (i < 0)
        return;
    // The cell's drawing number; a cell that does not carry one (made on
    // screen, not read from a text) belongs to the drawing holding it.
    int D = l->getCells(i)->DrawingIndex();
    // An index past the end is treated like a missing one. With 3 drawings, a cell found in
    // drawing 1 that carries index 5 is reported with the file, rotation and page of drawing 1.
    if (D < 0 || D >= l->Count())
        D = i;
    PrintFileName = l->getFullDrawingFileName(D);
    Rotation = l->getDrawing_Rotation(D);
    Page = l->getPage(D);
}

// ---------------------------------------------------------------------------
// Cells

void TQMRAdvDrawListOS::ChangeSRC(const QString& newSRC)
{
    if (newSRC.isEmpty())
        return;
    storeSRC(newSRC);
    QString sheet;
    QString R;
    ParseCellRef(newSRC, sheet, R);
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l)
        return;
    // There are two ways on from here. A cell that no drawing holds is created in the current
    // drawing, after a drawing has been added if none is current. A known cell makes its own
    // drawing current and is looked up there.
    const int D = l->FindDrawingNo(R);
    if (D == -1) {
        if (l->DrawingIndex() == -1) {
            // With no current drawing, the reference "**" stops here, so it does not cause a
            // drawing to be added.
            if (R == QStringLiteral("**"))
                return;
            l->AddDrawing(fDrawingFileName, fPage, 4, 2);
        }
        if (TQMRCustomCellList* cells = l->celllist())
            cells->newCellInfo(R);
    } else {
        // The drawing has to be switched before celllist() is called, because that returns the
        // cells of the current drawing. FindCellInfo's result is not used; it is called to make
        // the cell current.
        l->setDrawingNo(D);
        if (TQMRCustomCellList* cells = l->celllist())
            cells->FindCellInfo(R);
    }
    // The cell may have changed, so its point list starts again at the first point. An empty list
    // has no point 0 and is left alone.
    if (TQMRPointList* list = CurrentList(); list && list->Count() > 0)
        list->setIndex(0);
}

bool TQMRAdvDrawListOS::IsNewCell(const QString& SRC)
{
    if (SRC.isEmpty())
        return true;
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l)
        return true;
    // Only asks whether some drawing holds the cell. An empty reference and a missing drawing list
    // both count as new.
    return l->FindDrawingNo(rowColOf(SRC)) < 0;
}

void TQMRAdvDrawListOS::get_CellInfo(const QString& SRC, QString& Scale, QString& DwgFileName, QString& CellType,
                                     TColor& LineColor, bool& NewCell, int& Drawing_Index)
{
    // All outputs get a defined value first, so an empty reference or a missing list returns type
    // "None", NewCell false and index -1.
    Scale.clear();
    DwgFileName.clear();
    CellType = QStringLiteral("None");
    LineColor = 0;
    NewCell = false;
    Drawing_Index = -1;
    TQMRDrawingListOS* l = DrawingListOS();
    if (SRC.isEmpty() || !l)
        return;
    const QString rowCol = rowColOf(SRC);
    Drawing_Index = l->FindDrawingNo(rowCol);
    NewCell = Drawing_Index == -1;
    if (!NewCell) {
        DwgFileName = l->getFullDrawingFileName(Drawing_Index);
        TQMRCellListOS* cells = l->getCells(Drawing_Index);
        // A cell counts as known only if the drawing's own cell list finds it too. The getters
        // below take no index and read the cell that FindCellInfo made current, so the search must
        // come before them.
        NewCell = !cells || cells->FindCellInfo(rowCol) < 0;
        if (!NewCell) {
            Scale = cells->Scale();
            LineColor = cells->LineColor();
            switch (cells->TabletAction()) {
            case taCount:
                CellType = QStringLiteral("Count");
                break;
            case taContLine:
                CellType = QStringLiteral("Cont. Ln.");
                break;
            case taSecLine:
                CellType = QStringLiteral("Sec. Ln.");
                break;
            case taArea:
                CellType = QStringLiteral("Area");
                break;
            default:
                CellType = QStringLiteral("None");
                break;
            }
        }
    }
    // Reached by both kinds of new cell: one that no drawing holds, and one whose drawing does not
    // find it in its cell list. In the second case the full file name set above is replaced.
    // LineColor stays 0.
    if (NewCell) {
        DwgFileName = l->getDrawingFileName(Drawing_Index);
        Scale = l->getDrawingScale(Drawing_Index);
        CellType = QStringLiteral("None");
    }
}

void TQMRAdvDrawListOS::get_ScaleInfo(const QString& SRC, QString& Scale, int& Units, double& Factor, bool& NewCell)
{
    TQMRDrawingListOS* l = DrawingListOS();
    // Unlike get_CellInfo, this return leaves every output as the caller passed it, so the caller
    // must initialise them.
    if (SRC.isEmpty() || !l)
        return;
    const QString rowCol = rowColOf(SRC);
    const int D = l->FindDrawingNo(rowCol);
    if (D == -1) {
        NewCell = true;
        Scale = l->Scale();
        Units = l->Units();
        Factor = l->Factor();
        return;
    }
    TQMRCellListOS* cells = l->getCells(D);
    // If the drawing is found but the cell is not, NewCell becomes true while Scale, Units and
    // Factor keep the caller's values.
    NewCell = !cells || cells->FindCellInfo(rowCol) < 0;
    if (!NewCell) {
        Scale = cells->Scale();
        Units = cells->Units();
        Factor = cells->Factor();
    }
}

// The selection holds row and column texts, not indexes. Draw looks each one up when it paints, so
// the selection does not depend on the order of the cells in their list.
void TQMRAdvDrawListOS::AddSelectedCell(const QString& ARowCol) { FCellSelection->Add(ARowCol); }

// A point line whose second and third fields are not coordinates: the font
// and text lines of a comment (their "0,0" are placeholders) and the lines
// that end a block.
static bool isPlaceholderLine(const TQMRPointList& list, int i)
{
    switch (list.getPointAction(i)) {
    case daAnnotateLine:
    case daAnnotateEnd:
    case daAnnotateFont:
    case daHighlightEnd:
    case daArrowEnd:
        return true;
    default:
        // Two commas mean at least three fields, the fewest that can hold a pair of coordinates
        // after the first one. A line like "a,10" has one comma and is skipped; "a,10,20" is
        // converted.
        return list[i].count(u',') < 2;
    }
}

void TQMRAdvDrawListOS::ConvertPDF()
{
    TQMRDrawingListOS* l = DrawingListOS();
    if (!l || l->ViewerType() != tv_Acrobat)
        return;
    TQMRCellListOS* cells = l->CellListOS();
    if (!cells || cells->Count() == 0)
        return;
    const double m = l->getAcrobatMultiplier();
    // The loop works by moving the current cell, so its index is kept here and put back
    // afterwards.
    const int c = cells->CellIndex();
    bool converted = false;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        // The flag keeps a cell from being scaled twice. With a multiplier of 1.5, a coordinate of
        // 100 becomes 150; a second pass would make it 225.
        if (cells->PDFConverted())
            continue;
        if (TQMRPointList* list = cells->pointlist()) {
            for (int k = 0; k < list->Count(); ++k) {
                if (isPlaceholderLine(*list, k))
                    continue;
                const TQMRRealPoint p = list->getPoint(k);
                // Only the coordinates change: comment and markup fields
                // after them stay as they are.
                list->setPoint(k, TQMRRealPoint{static_cast<double>(platform::Round(m * p.X)),
                                                static_cast<double>(platform::Round(m * p.Y))});
            }
        }
        cells->setPDFConverted(true);
        converted = true;
    }
    cells->setCellIndex(c < cells->Count() ? c : cells->Count() - 1);
    if (!converted)
        return;
    // Size and resolution get the same multiplier as the points, so measured lengths stay the same
    // apart from rounding. With 1.5, a length of 300 at 200 dpi becomes 450 at 300 dpi, and both
    // give 1.5. When no cell was converted, the return above leaves the drawing's values alone.
    l->setSizeX(roundInt(m * l->SizeX()));
    l->setSizeY(roundInt(m * l->SizeY()));
    l->setDpiX(roundInt(m * l->DpiX()));
    l->setDpiY(roundInt(m * l->DpiY()));
    if (cells->CellIndex() >= 0) {
        const TPoint o = cells->ZoomOrigin();
        cells->setZoomOrigin(TPoint(roundInt(m * o.x()), roundInt(m * o.y())));
        cells->setPDFConverted(true);
    }
}

// ---------------------------------------------------------------------------
// Styles and settings

int TQMRAdvDrawListOS::ChangeStyle(int iNewStyle)
{
    TQMRDrawingListOS* l = DrawingListOS();
    // The result is 3 when nothing was changed and 1 when the style was applied.
    if (!l || !stylesInUse())
        return 3;
    l->setStyle(iNewStyle);
    TQMRStyleSet* set = StyleControl();
    // The set's index must be changed before the reads below, since its getters return the values
    // of the style it currently points to.
    set->setStyleIndex(iNewStyle);
    setFillStyle(set->FillStyle());
    setLineColor(set->LineColor());
    setLineStyle(set->LineStyle());
    setLineWidth(set->LineWidth());
    setPointStyle(set->PointStyle());
    return 1;
}

void TQMRAdvDrawListOS::ApplySettings()
{
    TQMRDrawingListOS* l = DrawingListOS();
    TQMRCellListOS* L = currentCellListOS();
    if (!l || !L)
        return;
    // The cell's values are read first: the setters below pass their values
    // on to the drawing list and the cell.
    const int units = L->Units();
    const QString scale = L->Scale();
    const double factor = L->Factor();
    const bool dual = L->DualScale();
    const double skew = L->ScaleSkew();
    const QString scaleY = L->ScaleY();
    const double factorY = L->FactorY();
    const double zoom = L->Zoom();
    const TPoint zoomOrigin = L->ZoomOrigin();
    const int rounding = L->Rounding();
    const bool roundUp = L->RoundUp();
    const int style = L->Style();
    const int fill = L->FillStyle();
    const TColor colour = L->LineColor();
    const TPenStyle lineStyle = L->LineStyle();
    const int width = L->LineWidth();
    const TKXPointStyle pointStyle = L->PointStyle();

    setUnits(units);
    setScale(scale);
    setFactor(factor);
    setDualScale(dual);
    // With one scale for both directions, Y takes over the X scale and factor and the skew is 0,
    // so values left from an earlier dual-scale cell cannot stay in force.
    if (dual) {
        setScaleSkew(skew);
        setYScale(scaleY);
        setFactorY(factorY);
    } else {
        setScaleSkew(0);
        setYScale(scale);
        setFactorY(factor);
    }
    // Zoom and zoom origin are written to this object's own copies only. setZoom and setZoomOrigin
    // would also write them to the drawing list.
    storeZoom(zoom);
    fZoomOrigin = zoomOrigin;
    setRounding(rounding);
    setRoundUp(roundUp);
    // When styles are in use, the style's fill, line and point settings replace those stored in
    // the cell; the cell's own values count only otherwise.
    if (stylesInUse()) {
        setStyle(style);
        TQMRStyleSet* set = StyleControl();
        set->setStyleIndex(style);
        setFillStyle(set->FillStyle());
        setLineColor(set->LineColor());
        setLineStyle(set->LineStyle());
        setLineWidth(set->LineWidth());
        setPointStyle(set->PointStyle());
    } else {
        setFillStyle(fill);
        setLineColor(colour);
        setLineStyle(lineStyle);
        setLineWidth(width);
        setPointStyle(pointStyle);
    }
    storeOrgX(l->OriginX());
    storeOrgY(l->OriginY());
    setXRes(l->DpiX());
    setYRes(l->DpiY());
    // The factor is divided by 100 for Units 2 and by 12 for other units. A Factor of 48 with
    // Units 1 gives 48 / 12 = 4; at 200 dpi the grid of TQMRAdvDrawListN with size 1 then has a
    // step of 200 * 1 / 4 = 50 drawing units.
    const double d = Units() == 2 ? 100.0 : 12.0;
    setAdjFactor(Factor() / d);
    if (DualScale())
        setAdjFactorY(FactorY() / d);
    else
        storeAdjFactorY(AdjFactor());
    // Without a handler this stays false and neither event below is raised. They come last so that
    // their handlers see the cell's settings already applied.
    bool loaded = false;
    if (OnTestDrawingLoaded)
        OnTestDrawingLoaded(loaded, this);
    if (loaded) {
        if (OnChangeCell)
            OnChangeCell(this);
        if (OnGetStyle)
            OnGetStyle(this);
    }
}

bool TQMRAdvDrawListOS::RoundUp() const
{
    return fDrawingListOS->RoundUp();
}

void TQMRAdvDrawListOS::setRoundUp(bool v)
{
    fDrawingListOS->setRoundUp(v);
}

int TQMRAdvDrawListOS::Rounding() const
{
    return fDrawingListOS->Rounding();
}

void TQMRAdvDrawListOS::setRounding(int v)
{
    fDrawingListOS->setRounding(v);
}

// ---------------------------------------------------------------------------
// Lists

void TQMRAdvDrawListOS::Empty()
{
    fViewDrawScale = 1.0;
    fDrawingListOS->Empty();
    clearCellSelection();
    resetDrawingTextState();
}

void TQMRAdvDrawListOS::ClearCellLists()
{
    TQMRAdvCustomDrawListVB::ClearCellLists();
    // The selected names refer to cells that are now gone, so they are dropped together with the
    // lists.
    FCellSelection->Clear();
}

void TQMRAdvDrawListOS::DeletePoint(double X, double Y)
{
    TQMRAdvCustomDrawListVB::DeletePoint(X, Y);
    // The deleted point is still in the painted picture, so the owner is asked to clear its
    // bitmap. Without an OnClearBitMap handler nothing is cleared.
    ClearCanvas();
}

void TQMRAdvDrawListOS::ParseSheetInfo(int /*Index*/)
{
    // No sheet text is parsed here: the project only gets its current file as
    // a drawing when it has none yet, as a takeoff on it needs one.
    TQMRDrawingListOS* l = DrawingListOS();
    if (l && l->Count() == 0 && !fDrawingFileName.isEmpty())
        l->AddDrawing(fDrawingFileName, fPage, 4, 2);
}

// ---------------------------------------------------------------------------
// Painting

void TQMRAdvDrawListOS::Draw()
{
    // Cleared before any return, so a call that finds nothing to paint also answers the redraw
    // request.
    setRedraw(false);
    if (EditObject()) {
        DrawEditObject();
        return;
    }
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    // The loops paint other cells by making each one current. The index is kept so that it can be
    // restored, and the current cell is painted last, on top of the others.
    const int c = cells->CellIndex();
    const int d = cells->DrawingIndex();
    if (!ShowPoints()) {
        // All cells takes precedence over selected cells. When points are shown neither applies,
        // and only the current cell is painted.
        if (fAllCells) {
            for (int i = 0; i < cells->Count(); ++i) {
                if (i == c)
                    continue;
                cells->setCellIndex(i);
                DrawCell();
            }
            cells->setCellIndex(c);
        } else if (FSelectedCells) {
            for (int k = 0; k < FCellSelection->Count(); ++k) {
                const int i = cells->FindCellInfo((*FCellSelection)[k]);
                // The current cell is left for the final DrawCell, and names that the list does
                // not find are passed over.
                if (i == c || i == -1)
                    continue;
                cells->setCellIndex(i);
                if (cells->DrawingIndex() == d)
                    DrawCell();
            }
            cells->setCellIndex(c);
        }
    }
    DrawCell();
}

void TQMRAdvDrawListOS::DrawCell()
{
    // The line width follows the zoom for the painting only: the stored
    // cell keeps its width.
    const int w = LineWidth();
    if (zoomPercent() > 0 && !ShowPoints()) {
        // The destructor puts the earlier paint override back when the block ends, also if
        // painting throws. The old value is captured before a new one is stored.
        struct Restore {
            TQMRAdvDrawListOS& d;
            TPaintOverride old;
            ~Restore() { d.storePaintOverride(old); }
        } restore{*this, paintOverride()};
        // An override that is already on is kept. Otherwise the width grows with the zoom but
        // never falls below the stored one: width 2 at 250 percent gives 5, while at 50 percent
        // the computed 1 is raised back to 2.
        if (!paintOverride().On)
            storePaintOverride({true, LineColor(), std::max(w, roundInt(w * zoomPercent() / 100))});
        TQMRAdvCustomDrawListVB::DrawCell();
        return;
    }
    TQMRAdvCustomDrawListVB::DrawCell();
}

void TQMRAdvDrawListOS::DrawCursor()
{
    if (!DrawCanvas())
        return;
    QPainter& g = *DrawCanvas();
    const int x = cursorX();
    const int y = cursorY();
    // In copy mode the outline is drawn and the frame below follows. Otherwise the frame appears
    // only when the annotation cursor is on and points are not shown. A coordinate of -1 means
    // there is no cursor position in either mode.
    if (CopyObject()) {
        if (!CopyCursor().Allocated || x == -1 || y == -1)
            return;
        drawCopyOutline(g, x, y);
    } else if (!fDrawAnnotateCursor || x == -1 || y == -1 || ShowPoints()) {
        return;
    }
    const QRect& R = fAnnotateCursor;
    QPen pen = g.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setColor(platform::ColorToQColor(SelectionColor()));
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    // With exclusive-or, drawing the same frame again at the same place restores the pixels
    // beneath, so the cursor can be removed without repainting the takeoff.
    g.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The fifth point repeats the first because a polyline does not close itself.
    const QPoint corners[5] = {QPoint(x + R.left(), y + R.top()), QPoint(x + R.right(), y + R.top()),
                               QPoint(x + R.right(), y + R.bottom()), QPoint(x + R.left(), y + R.bottom()),
                               QPoint(x + R.left(), y + R.top())};
    g.drawPolyline(corners, 5);
    // Without this, whatever is painted next on the same canvas would also be combined by
    // exclusive-or.
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQMRAdvDrawListOS::ClearCanvas()
{
    if (OnClearBitMap)
        OnClearBitMap(this);
}

void TQMRAdvDrawListOS::CircleDrawn(int /*CenterX*/, int /*CenterY*/, int /*Radius*/) {}

void TQMRAdvDrawListOS::DrawCircle(int X1, int Y1, int X2, int Y2, int X3, int Y3, TColor Color, TPenStyle Style,
                                   int Width, QPainter* Canvas, int& CX, int& CY, int& R, bool Fill, bool White,
                                   int FillStyle)
{
    TQMRAdvCustomDrawListVB::DrawCircle(X1, Y1, X2, Y2, X3, Y3, Color, Style, Width, Canvas, CX, CY, R, Fill, White,
                                        FillStyle);
    ResetCanvasTools(Canvas);
}

void TQMRAdvDrawListOS::DrawPolygon(const std::vector<QPoint>& Points, TColor Color, bool White, bool Fill,
                                    TPenStyle Style, int FillStyle, int Width, int Count, QPainter* Canvas)
{
    TQMRAdvCustomDrawListVB::DrawPolygon(Points, Color, White, Fill, Style, FillStyle, Width, Count, Canvas);
    ResetCanvasTools(Canvas);
}

TPoint TQMRAdvDrawListOS::RealToScreen(double X, double Y)
{
    // Without a handler every point maps to (0, 0), whereas RealToScreenX and RealToScreenY fall
    // back to the rounded input. The measuring grid then stops after one line in each direction,
    // because neighbouring lines coincide.
    TPoint P(0, 0);
    if (OnGetScaledPoint)
        OnGetScaledPoint(X, Y, rotated(), P, this);
    return P;
}

int TQMRAdvDrawListOS::RealToScreenX(double X)
{
    int result = roundInt(X);
    if (OnGetScaledX)
        OnGetScaledX(X, result, this);
    return result;
}

int TQMRAdvDrawListOS::RealToScreenY(double Y)
{
    int result = roundInt(Y);
    if (OnGetScaledY)
        OnGetScaledY(Y, result, this);
    return result;
}

// The view range of a cell: the first point opens a range around it the size
// of the control; later points widen it by a tenth of their distance from 0
// (of |X|, so that negative CAD coordinates stay inside their range).
void TQMRAdvDrawListOS::ExtendRangeX(int X)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    // Without a linked control the width is 0 and the first point opens a range that is just X
    // itself.
    const int W = LinkedControl() ? LinkedControl()->width() : 0;
    // A maximum of -1 marks a range not opened yet. The point is put a quarter of the width from
    // the left: X = 500 with a width of 1000 gives 250 to 1250.
    if (cells->MaxX() == -1) {
        cells->setMaxX(static_cast<double>(X) + (W / 4) * 3);
        cells->setMinX(static_cast<double>(X) - W / 4);
    }
    // A point at 2000 beyond the maximum moves it to 2200, and one at -100 below the minimum moves
    // it to -110. A point inside the range changes nothing.
    const double m = std::abs(static_cast<double>(X)) * 0.1;
    if (cells->MaxX() < X)
        cells->setMaxX(static_cast<double>(platform::Round(X + m)));
    if (X < cells->MinX())
        cells->setMinX(static_cast<double>(platform::Round(X - m)));
}

void TQMRAdvDrawListOS::ExtendRangeY(int Y)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    const int H = LinkedControl() ? LinkedControl()->height() : 0;
    // Works like ExtendRangeX, but the first point splits the height into thirds: Y = 500 with a
    // height of 900 gives 200 to 1100.
    if (cells->MaxY() == -1) {
        cells->setMaxY(static_cast<double>(Y) + (H / 3) * 2);
        cells->setMinY(static_cast<double>(Y) - H / 3);
    }
    const double m = std::abs(static_cast<double>(Y)) * 0.1;
    if (cells->MaxY() < Y)
        cells->setMaxY(static_cast<double>(platform::Round(Y + m)));
    if (Y < cells->MinY())
        cells->setMinY(static_cast<double>(platform::Round(Y - m)));
}

void TQMRAdvDrawListOS::CreateCellList()
{
    // The drawing list creates the on-screen cell lists itself.
}

void TQMRAdvDrawListOS::ChangeDrawingIndex(int /*iNewIndex*/) {}

void TQMRAdvDrawListOS::RotatePrintPoint(int& X, int& Y, bool Rotate)
{
    if (!Rotate)
        return;
    // X is overwritten before Y is computed, so its old value must be kept. On a page 1000 high,
    // (200, 300) becomes (300, 800).
    const int oldX = X;
    X = Y;
    Y = pageHeight() - oldX;
}

// ---------------------------------------------------------------------------
// Selection markers

void TQMRAdvDrawListOS::DrawSelectedLine(const TPoint& P0, const TPoint& P1, int APenWidth)
{
    if (!DrawCanvas())
        return;
    // The scope must be open before SetPenAttributes, so that the selection pen does not stay on
    // the canvas for later painting.
    PainterScope scope(*DrawCanvas());
    SetPenAttributes(DrawCanvas(), true, SelectionColor(), APenWidth, platform::psSolid);
    DrawCanvas()->drawLine(P0, P1);
}

void TQMRAdvDrawListOS::DrawSelectedArc(const TPoint& P0, const TPoint& P1, const TPoint& P2)
{
    if (!DrawCanvas())
        return;
    PainterScope scope(*DrawCanvas());
    SetPenAttributes(DrawCanvas(), true, SelectionColor(), 3, platform::psSolid);
    auto rxy = [](const TPoint& p) {
        RXYCoord c;
        c.X = p.x();
        c.Y = p.y();
        return c;
    };
    const TArc arc = PaintedArc(rxy(P0), rxy(P1), rxy(P2));
    std::vector<QPoint> points{P0};
    // If the three points give no circle, for instance because they lie on one line, the marker
    // becomes two straight pieces through P1.
    if (arc.HasCircle() && arc.Points > 1) {
        // P0 and P2 are added here, so only the points between them are requested: an arc of 10
        // points asks for 8.
        ExpandArc(arc, TArcStepping::SweepShareReduced, arc.Points - 2,
                  [&](double x, double y) { points.emplace_back(roundInt(x), roundInt(y)); });
    } else {
        points.push_back(P1);
    }
    points.push_back(P2);
    DrawCanvas()->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void TQMRAdvDrawListOS::DrawSelectedCurve(const std::vector<TPoint>& Points)
{
    // A cubic curve needs a start point and three more, so fewer than four points draw nothing.
    if (!DrawCanvas() || Points.size() < 4)
        return;
    PainterScope scope(*DrawCanvas());
    SetPenAttributes(DrawCanvas(), true, SelectionColor(), 3, platform::psSolid);
    QPainterPath path(Points[0]);
    // Each piece uses two control points and an end point, which is also the start of the next
    // piece. Seven points give two pieces; with six, the last two are left out because they do not
    // complete one.
    for (size_t i = 1; i + 2 < Points.size(); i += 3)
        path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
    // drawPath fills with the current brush, which would paint the area under an open curve.
    DrawCanvas()->setBrush(Qt::NoBrush);
    DrawCanvas()->drawPath(path);
}

// ---------------------------------------------------------------------------
// Printing and preview

void TQMRAdvDrawListOS::getPrintScale(int iPPIX, int iPPIY, double nScale)
{
    TQMRAdvCustomDrawListVB::getPrintScale(iPPIX, iPPIY, nScale);
    // The base call has to come first, as it sets the pixel values that are divided here. For
    // Units 2 they change from per inch to per centimetre: 300 becomes about 118.1. PDF mode keeps
    // the base's values.
    if (Units() == 2 && !fPDFMode) {
        storePrintPixels(PixelX() / 2.54, PixelY() / 2.54);
    }
}

int TQMRAdvDrawListOS::PrintPointHalfSize(int w) const
{
    // Point symbols on the page follow the printer's resolution.
    return std::max(1, roundInt((w / 2.0 + 0.5) * FPrintUnitLength / 8.0));
}

void TQMRAdvDrawListOS::doPrintDrawing(int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate,
                                       double& MinX, double& MinY, QRect& View)
{
    // The page's canvas (printer or PDF writer) is the device the owner
    // paints the drawing on; with no page canvas the print bitmap is used.
    View = QRect(0, 0, PageWidth, PageHeight);
    if (!OnPrintDrawing)
        return;
    // The page canvas has priority over the bitmap. When neither is usable the handler is still
    // called, with a null painter, so it has to cope with that.
    if (printCanvas() || !prtBitMap() || prtBitMap()->isNull()) {
        OnPrintDrawing(printCanvas(), PageWidth, PageHeight, PixelX, PixelY, Rotate, MinX, MinY, View, this);
        return;
    }
    // The painter is local, so it ends when the function returns and the bitmap is free for other
    // use.
    QPainter bitmapPainter(prtBitMap());
    OnPrintDrawing(&bitmapPainter, PageWidth, PageHeight, PixelX, PixelY, Rotate, MinX, MinY, View, this);
}

void TQMRAdvDrawListOS::doPrintStyles(QPainter* theCanvas, QRect& theRect)
{
    if (!StyleControl() || !PrintStyleLegend())
        return;
    // PrintStyles works on a copy, so the caller's rectangle stays unchanged. Its last argument is
    // true only when neither the drawing nor the takeoff is printed, that is, when the legend
    // stands alone on the page.
    QRect copy = theRect;
    PrintStyles(theCanvas, copy, !(PrintDrawing() || PrintTakeoff()));
}
