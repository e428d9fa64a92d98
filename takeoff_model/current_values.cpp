#include "takeoff_model/current_values.h"

#include "takeoff_model/drawing_list.h"
#include "takeoff_model/record_text.h"

#include <cmath>

// ---------------------------------------------------------------------------
// TQMRCustomDrawingList

TQMRCustomDrawingList::TQMRCustomDrawingList() = default;

TQMRCustomDrawingList::~TQMRCustomDrawingList() = default;

bool TQMRCustomDrawingList::currentHasCellList() const
{
    return Count() > 0 && fDrawingNo >= 0 && fDrawingNo < Count() && celllist() != nullptr;
}

bool TQMRCustomDrawingList::currentHasCells() const
{
    return currentHasCellList() && celllist()->Count() > 0;
}

bool TQMRCustomDrawingList::currentHasCell() const
{
    if (!currentHasCells())
        return false;
    const int i = celllist()->CellIndex();
    return i >= 0 && i < celllist()->Count();
}

void TQMRCustomDrawingList::raiseMessage(const QString& caption, const QString& text, TMsgDlgType type,
                                         TMsgDlgButtons buttons, int helpContext, TMsgDlgBtn defaultButton)
{
    if (OnMessageEvent)
        FMessageResult =
            QMRRaiseMessageEvent(OnMessageEvent, caption, text, type, buttons, helpContext, defaultButton, this);
}

// --- values answering for the current cell --------------------------------

const QString& TQMRCustomDrawingList::Scale() const { return currentHasCell() ? celllist()->Scale() : fScale; }

void TQMRCustomDrawingList::setScale(const QString& v)
{
    // Users type scale names: a comma or line break would split the entry.
    const QString s = recordtext::SanitizeField(v);
    setValue([&] { fScale = s; }, [&](TQMRCustomCellList& c) { c.setScale(s); });
}

const QString& TQMRCustomDrawingList::ScaleY() const
{
    return currentHasCell() ? celllist()->ScaleY() : fScaleY;
}

void TQMRCustomDrawingList::setScaleY(const QString& v)
{
    const QString s = recordtext::SanitizeField(v);
    setValue([&] { fScaleY = s; }, [&](TQMRCustomCellList& c) { c.setScaleY(s); });
}

double TQMRCustomDrawingList::ScaleSkew() const
{
    return currentHasCell() ? celllist()->ScaleSkew() : fScaleSkew;
}

void TQMRCustomDrawingList::setScaleSkew(double v)
{
    setValue([&] { fScaleSkew = v; }, [&](TQMRCustomCellList& c) { c.setScaleSkew(v); });
}

double TQMRCustomDrawingList::Factor() const { return currentHasCell() ? celllist()->Factor() : fFactor; }

void TQMRCustomDrawingList::setFactor(double v)
{
    setValue([&] { fFactor = v; }, [&](TQMRCustomCellList& c) { c.setFactor(v); });
}

double TQMRCustomDrawingList::FactorY() const { return currentHasCell() ? celllist()->FactorY() : fFactorY; }

void TQMRCustomDrawingList::setFactorY(double v)
{
    setValue([&] { fFactorY = v; }, [&](TQMRCustomCellList& c) { c.setFactorY(v); });
}

bool TQMRCustomDrawingList::DualScale() const
{
    return currentHasCell() ? celllist()->DualScale() : fDualScale;
}

void TQMRCustomDrawingList::setDualScale(bool v)
{
    setValue([&] { fDualScale = v; }, [&](TQMRCustomCellList& c) { c.setDualScale(v); });
}

TColor TQMRCustomDrawingList::LineColor() const
{
    return currentHasCell() ? celllist()->LineColor() : fLineColor;
}

void TQMRCustomDrawingList::setLineColor(TColor v)
{
    setValue([&] { fLineColor = v; }, [&](TQMRCustomCellList& c) { c.setLineColor(v); });
}

TPenStyle TQMRCustomDrawingList::LineStyle() const
{
    return currentHasCell() ? celllist()->LineStyle() : fLineStyle;
}

void TQMRCustomDrawingList::setLineStyle(TPenStyle v)
{
    setValue([&] { fLineStyle = v; }, [&](TQMRCustomCellList& c) { c.setLineStyle(v); });
}

int TQMRCustomDrawingList::LineWidth() const
{
    return currentHasCell() ? celllist()->LineWidth() : fLineWidth;
}

void TQMRCustomDrawingList::setLineWidth(int v)
{
    setValue([&] { fLineWidth = v; }, [&](TQMRCustomCellList& c) { c.setLineWidth(v); });
}

int TQMRCustomDrawingList::FillStyle() const
{
    return currentHasCell() ? celllist()->FillStyle() : fFillStyle;
}

void TQMRCustomDrawingList::setFillStyle(int v)
{
    setValue([&] { fFillStyle = v; }, [&](TQMRCustomCellList& c) { c.setFillStyle(v); });
}

TKXPointStyle TQMRCustomDrawingList::PointStyle() const
{
    // The point glyph follows the cell record as soon as the drawing has
    // cells, even with none current.
    return currentHasCells() ? celllist()->PointStyle() : fPointStyle;
}

void TQMRCustomDrawingList::setPointStyle(TKXPointStyle v)
{
    setValue([&] { fPointStyle = v; }, [&](TQMRCustomCellList& c) { c.setPointStyle(v); });
}

int TQMRCustomDrawingList::Style() const { return currentHasCell() ? celllist()->Style() : fStyle; }

void TQMRCustomDrawingList::setStyle(int v)
{
    setValue([&] { fStyle = v; }, [&](TQMRCustomCellList& c) { c.setStyle(v); });
}

int TQMRCustomDrawingList::Rounding() const { return currentHasCell() ? celllist()->Rounding() : fRounding; }

void TQMRCustomDrawingList::setRounding(int v)
{
    setValue([&] { fRounding = v; }, [&](TQMRCustomCellList& c) { c.setRounding(v); });
}

bool TQMRCustomDrawingList::RoundUp() const
{
    return currentHasCell() ? celllist()->CellInfo().RoundUp() : fRoundUp;
}

void TQMRCustomDrawingList::setRoundUp(bool v)
{
    setValue([&] { fRoundUp = v; },
             [&](TQMRCustomCellList& c) { c.setRoundingInfo(c.Rounding(), v); });
}

void TQMRCustomDrawingList::setUnits(int v)
{
    setValue([&] { fUnits = v; }, [&](TQMRCustomCellList& c) { c.setUnits(v); });
}

int TQMRCustomDrawingList::CurrentUnits() const { return currentHasCell() ? celllist()->Units() : fUnits; }

// --- drawing-only values ---------------------------------------------------

void TQMRCustomDrawingList::setDeleted(bool v)
{
    fDeleted = v;
    UpdateDrawingString();
}

void TQMRCustomDrawingList::setHide(bool v)
{
    if (v == fHide)
        return;
    fHide = v;
    UpdateDrawingString();
}

void TQMRCustomDrawingList::setLastTakeoffCell(const QString& v)
{
    if (v == fLastTakeoffCell)
        return;
    fLastTakeoffCell = v;
    UpdateDrawingString();
}

// --- defaults for new drawings ---------------------------------------------

void TQMRCustomDrawingList::setDefaultFillStyle(int v)
{
    FDefaultFillStyle = v;
    if (Count() == 0)
        fFillStyle = v;
}

void TQMRCustomDrawingList::setDefaultLineColor(TColor v)
{
    FDefaultLineColor = v;
    if (Count() == 0)
        fLineColor = v;
}

void TQMRCustomDrawingList::setDefaultLineStyle(TPenStyle v)
{
    FDefaultLineStyle = v;
    if (Count() == 0)
        fLineStyle = v;
}

void TQMRCustomDrawingList::setDefaultLineWidth(int v)
{
    FDefaultLineWidth = v;
    if (Count() == 0)
        fLineWidth = v;
}

void TQMRCustomDrawingList::setDefaultPointStyle(TKXPointStyle v)
{
    FDefaultPointStyle = v;
    if (Count() == 0)
        fPointStyle = v;
}

// --- whole-drawing queries -------------------------------------------------

bool TQMRCustomDrawingList::MultipleScales()
{
    if (!currentHasCellList())
        return false;
    TQMRCustomCellList& cells = *celllist();
    if (cells.Count() == 0)
        return false;
    const int former = cells.CellIndex();
    const QString scale = cells.Scale();
    bool differs = false;
    for (int i = 0; i < cells.Count() && !differs; ++i) {
        cells.setCellIndex(i);
        differs = cells.Scale() != scale;
    }
    cells.setCellIndex(former >= -1 && former < cells.Count() ? former : -1);
    return differs;
}

bool TQMRCustomDrawingList::HavePoints() const
{
    if (!currentHasCellList())
        return false;
    const TQMRCustomCellList& cells = *celllist();
    for (int i = 0; i < cells.Count(); ++i)
        if (const TQMRPointList* points = cells.Objects(i); points && points->Count() > 0)
            return true;
    return false;
}

void TQMRCustomDrawingList::MinMax(double& dMinX, double& dMaxX, double& dMinY, double& dMaxY)
{
    if (!currentHasCellList())
        return;
    const TQMRCustomCellList& cells = *celllist();
    for (int i = 0; i < cells.Count(); ++i) {
        TQMRPointList* points = cells.Objects(i);
        if (!points)
            continue;
        double minX = 0;
        double minY = 0;
        double maxX = 0;
        double maxY = 0;
        points->GetMinMax(minX, minY, maxX, maxY);
        if (minX < dMinX)
            dMinX = minX;
        if (maxX > dMaxX)
            dMaxX = maxX;
        if (minY < dMinY)
            dMinY = minY;
        if (maxY > dMaxY)
            dMaxY = maxY;
    }
}

// ---------------------------------------------------------------------------
// TQMRDrawingListOS: values of the current drawing

namespace {
template <typename T>
bool changeField(T& field, const T& v)
{
    if (field == v)
        return false;
    field = v;
    return true;
}
} // namespace

void TQMRDrawingListOS::setDpiX(int v)
{
    if (changeField(fDpiX, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setDpiY(int v)
{
    if (changeField(fDpiY, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setSizeX(int v)
{
    if (changeField(fSizeX, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setSizeY(int v)
{
    if (changeField(fSizeY, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setRotation(int v)
{
    if (changeField(fRotation, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setLayoutIndex(int v)
{
    if (changeField(fLayoutIndex, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setViewerVersion(int v)
{
    if (changeField(fViewerVersion, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setViewerType(TQMRViewerType v)
{
    if (changeField(fViewerType, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setPanWindowHeight(int v)
{
    if (changeField(fPanWindowHeight, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setPanWindowWidth(int v)
{
    if (changeField(fPanWindowWidth, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setDrawGrid(bool v)
{
    if (changeField(FDrawGrid, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setGridSize(double v)
{
    if (changeField(FGridSize, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setEnableHatches(bool v)
{
    if (changeField(FEnableHatches, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setFirstOpen(bool v)
{
    if (changeField(fFirstOpen, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setLayersVisible(const QString& v)
{
    fLayersVisible = v;
    UpdateDrawingString();
}

void TQMRDrawingListOS::setLayersFrozen(const QString& v)
{
    fLayersFrozen = v;
    UpdateDrawingString();
}

void TQMRDrawingListOS::setPathIdx(int v)
{
    fPathIdx = v;
    UpdateDrawingString();
}

void TQMRDrawingListOS::setAcrobat_Multiplier(double v)
{
    fAcrobat_Multiplier = v;
    fDefaultMultiplier = v;
    UpdateDrawingString();
}

double TQMRDrawingListOS::getAcrobatMultiplier()
{
    if (fAcrobat_Multiplier == -1)
        setAcrobat_Multiplier(fDefaultMultiplier);
    return fAcrobat_Multiplier;
}

void TQMRDrawingListOS::setOriginX(double v) { fZoomOrigin.setX(platform::RoundToInt(v)); }

void TQMRDrawingListOS::setOriginY(double v) { fZoomOrigin.setY(platform::RoundToInt(v)); }

int TQMRDrawingListOS::LayerCount() const { return std::max(1, static_cast<int>(fLayersVisible.size())); }

bool TQMRDrawingListOS::getLayerVisible(int Index) const
{
    if (Index < 0 || Index >= fLayersVisible.size())
        return true;
    return fLayersVisible.at(Index) == u'1';
}

void TQMRDrawingListOS::setLayerVisible(int Index, bool Value)
{
    if (Index < 0)
        return;
    if (Index > MaxLayerIndex)
        throw eDrawingListException(
            QStringLiteral("Invalid layer index: %1 (layers 0 to %2 can be stored).").arg(Index).arg(MaxLayerIndex));
    if (Index >= fLayersVisible.size())
        fLayersVisible += QString(Index + 2 - fLayersVisible.size(), u'1');
    fLayersVisible[Index] = Value ? u'1' : u'0';
    UpdateDrawingString();
}

// --- values answering for the current cell --------------------------------

double TQMRDrawingListOS::Zoom() const { return currentHasCell() ? CellListOS()->Zoom() : fZoom; }

void TQMRDrawingListOS::setZoom(double v)
{
    fZoom = v;
    if (currentHasCell())
        CellListOS()->setZoom(v);
    UpdateDrawingString();
}

TPoint TQMRDrawingListOS::ZoomOrigin() const
{
    return currentHasCells() ? CellListOS()->ZoomOrigin() : fZoomOrigin;
}

void TQMRDrawingListOS::setZoomOrigin(const TPoint& v)
{
    fZoomOrigin = v;
    if (currentHasCellList())
        CellListOS()->setZoomOrigin(v);
    UpdateDrawingString();
}

bool TQMRDrawingListOS::ShowColors() const
{
    return currentHasCells() ? CellListOS()->ShowColors() : fShowColors;
}

void TQMRDrawingListOS::setShowColors(bool v)
{
    fShowColors = v;
    UpdateDrawingString();
}

bool TQMRDrawingListOS::ShowThickLines() const
{
    return currentHasCells() ? CellListOS()->ShowThickLines() : fShowThickLines;
}

void TQMRDrawingListOS::setShowThickLines(bool v)
{
    fShowThickLines = v;
    UpdateDrawingString();
}

bool TQMRDrawingListOS::WhiteBackground() const
{
    return currentHasCells() ? CellListOS()->WhiteBackground() : fWhiteBackground;
}

void TQMRDrawingListOS::setWhiteBackground(bool v)
{
    fWhiteBackground = v;
    UpdateDrawingString();
}

int TQMRDrawingListOS::Style() const { return currentHasCells() ? CellListOS()->Style() : fStyle; }

void TQMRDrawingListOS::setStyle(int v)
{
    // The on-screen list passes the style on, and rewrites the entry, only
    // when the drawing has cells.
    fStyle = v;
    if (currentHasCells()) {
        CellListOS()->setStyle(v);
        UpdateDrawingString();
    }
}

int TQMRDrawingListOS::Rounding() const { return currentHasCells() ? CellListOS()->Rounding() : fRounding; }

void TQMRDrawingListOS::setRounding(int v)
{
    TQMRCustomDrawingList::setRounding(v);
    if (currentHasCells()) {
        CellListOS()->setRounding(v);
        UpdateDrawingString();
    }
}

bool TQMRDrawingListOS::RoundUp() const { return currentHasCells() ? CellListOS()->RoundUp() : fRoundUp; }

void TQMRDrawingListOS::setRoundUp(bool v)
{
    fRoundUp = v;
    if (currentHasCellList())
        CellListOS()->setRoundUp(v);
    UpdateDrawingString();
}

void TQMRDrawingListOS::setUnits(int v)
{
    TQMRCustomDrawingList::setUnits(v);
    if (currentHasCells())
        CellListOS()->setUnits(v);
    UpdateDrawingString();
}

int TQMRDrawingListOS::CurrentUnits() const { return currentHasCells() ? CellListOS()->Units() : fUnits; }

// --- other operations ------------------------------------------------------

void TQMRDrawingListOS::UpdateAfterSave(int ASizeX, int ASizeY, int AXRes, int AYRes, TQMRViewerType AViewer,
                                        int AMultiplier, int ARotation)
{
    fSizeX = ASizeX;
    fSizeY = ASizeY;
    fDpiX = AXRes;
    fDpiY = AYRes;
    fViewerType = AViewer;
    fAcrobat_Multiplier = AMultiplier;
    fRotation = ARotation;
    UpdateDrawingString();
}

QString TQMRDrawingListOS::LastTakeoffCellInfo()
{
    if (fLastTakeoffCell.isEmpty() || !currentHasCellList())
        return QString();
    TQMRCellListOS& cells = *CellListOS();
    if (cells.FindCellInfo(fLastTakeoffCell) < 0)
        return QString();
    return cells.CellString();
}
