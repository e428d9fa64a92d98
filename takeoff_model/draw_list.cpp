// The draw list itself: construction, the current cell, the style, scale and
// unit accessors and the coordinate transforms.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/draw_list_cache_p.h"

#include "foundation/qmr_strings.h"
#include "takeoff_model/draw_list_print_job.h"
#include "takeoff_model/drawing_data_text.h"
#include "takeoff_model/drawing_list.h"

#include <QImage>
#include <QPaintDevice>

#include <cmath>
#include <numbers>

namespace {

// Rounds to four decimals by scaling to whole ten-thousandths and back: 3.33333 becomes 33333.3,
// then 33333, then 3.3333.
double round4(double v)
{
    return static_cast<double>(platform::Round(v * 10000.0)) / 10000.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TQMRCustomDrawList::TQMRCustomDrawList()
    : fPrintJob(std::make_unique<TDrawListPrintJob>(*this)), fDataText(std::make_unique<TDrawingDataText>(*this)),
      fLineCaches(std::make_unique<LineCaches>())
{
    fLineCache = fLineCaches->of(nullptr);
    FSelectionColor = 0xFFFF00;
    fEditPointList = nullptr;
    fShowPointAction = taNone;
    fIsCAD = false;
    fIsPDF = false;
    fNumDecimals = 2;
    // Goes through the setter so that the stored number and fLocaleSettings start in agreement; 0
    // takes the display settings.
    setDecimalSeparator(0);
    fPrintDrawing = false;
    fPrintTakeoff = true;
    fPrintMarkup = false;
    // The axis pointers start on the object's own axes. The coordinate conversions fall back to
    // these same members when a pointer is null.
    fXAxis = &fAxisX;
    fYAxis = &fAxisY;
    setLinkedControl(nullptr);

    fAnnotation = std::make_unique<TAnnotation>();
    fAnnotation->setCellAnnotation(true);
    // Annotations are placed with the same mapping as the points, since the callback ends in
    // RealToScreen. The lambda captures this object, so it must not be called after the draw list
    // is gone.
    fAnnotation->OffsetScalePointEvent = [this](double X, double Y, TPoint& thePoint, TObject*) {
        annotationScalePoint(X, Y, thePoint);
    };

    fShowPoints = false;
    fScale.clear();
    fScaleSkew = 0;
    // These are the slopes setScaleSkew would compute for a skew of 0. The second is a very large
    // finite number, not infinity, because pi / 2 has no exact double value.
    fSlopeX = std::tan(0.0);
    fSlopeY = std::tan(std::numbers::pi / 2);
}

TQMRCustomDrawList::~TQMRCustomDrawList()
{
    // The qualified name binds to this class's own Empty; the subclass part of the object is
    // already destroyed at this point.
    TQMRCustomDrawList::Empty();
    // The annotation painter's mapping refers to this object: drop it first.
    if (fAnnotation)
        fAnnotation->OffsetScalePointEvent = nullptr;
    fAnnotation.reset();
}

// ---------------------------------------------------------------------------
// The print job

void TQMRCustomDrawList::NewPrint(bool bRotate, int OriginX, int OriginY, const QString& sScale, double nScale,
                                  bool bExport, const QString& sFileName, int PrinterIndex)
{
    // The job was built with a reference to this draw list, so only the settings of this one print
    // run are handed over.
    fPrintJob->Print(bRotate, OriginX, OriginY, sScale, nScale, bExport, sFileName, PrinterIndex);
}

void TQMRCustomDrawList::PrintQRepImage(QImage& Image, int PPI, TObject* /*Sender*/)
{
    fPrintJob->RenderPage(Image, PPI);
}

QImage TQMRCustomDrawList::RotateBitmap90(const QImage& B) { return TDrawListPrintJob::RotateBitmap90(B); }
// The print settings live in the print job alone. These accessors keep no copy, so there is
// nothing to hold in step.
bool TQMRCustomDrawList::CompressPDF() const { return fPrintJob->CompressPDF(); }
void TQMRCustomDrawList::setCompressPDF(bool v) { fPrintJob->setCompressPDF(v); }
int TQMRCustomDrawList::PrintDeviceColors() const { return fPrintJob->DeviceColors(); }
void TQMRCustomDrawList::setPrintDeviceColors(int v) { fPrintJob->setDeviceColors(v); }
int TQMRCustomDrawList::ExportPPI() const { return fPrintJob->ExportPPI(); }
QPrinter* TQMRCustomDrawList::PrintPrinter() const { return fPrintJob->Printer(); }
void TQMRCustomDrawList::setPrintPrinter(QPrinter* v) { fPrintJob->setPrinter(v); }
void TQMRCustomDrawList::setExportPPI(int v) { fPrintJob->setExportPPI(v); }
double TQMRCustomDrawList::ExportPaperWidth() const { return fPrintJob->ExportPaperWidth(); }
double TQMRCustomDrawList::ExportPaperLength() const { return fPrintJob->ExportPaperLength(); }
void TQMRCustomDrawList::setExportPaperSize(double Width, double Length)
{
    fPrintJob->setExportPaperSize(Width, Length);
}
bool TQMRCustomDrawList::FirstPage() const { return fPrintJob->FirstPage(); }
void TQMRCustomDrawList::setFirstPage(bool v) { fPrintJob->setFirstPage(v); }
bool TQMRCustomDrawList::SecondPage() const { return fPrintJob->SecondPage(); }
void TQMRCustomDrawList::setSecondPage(bool v) { fPrintJob->setSecondPage(v); }

// ---------------------------------------------------------------------------
// The drawing-data text

QString TQMRCustomDrawList::compressDrawing() { return fDataText->Write(); }

// Reading and writing the drawing text is left to fDataText, which reaches this draw list through
// the reference it got at construction.
void TQMRCustomDrawList::ParseDrawing(const platform::StringList& theList, const QString& AppendCell)
{
    fDataText->Parse(theList, AppendCell);
}

void TQMRCustomDrawList::Load(const QString& buffer) { fDataText->Load(buffer); }

void TQMRCustomDrawList::Append(const QString& buffer, const QString& AppendCell)
{
    fDataText->Append(buffer, AppendCell);
}

const QStringList& TQMRCustomDrawList::SkippedCells() const { return fDataText->SkippedCells(); }
int TQMRCustomDrawList::UnsupportedTextCount() const { return fDataText->UnsupportedTextCount(); }
void TQMRCustomDrawList::ClearLoadReport() { fDataText->ClearLoadReport(); }
bool TQMRCustomDrawList::DefaultCellMessage() const { return fDataText->DefaultCellMessage(); }
void TQMRCustomDrawList::resetDrawingTextState() { fDataText->ResetState(); }

// ---------------------------------------------------------------------------

void TQMRCustomDrawList::annotationScalePoint(double X, double Y, TPoint& thePoint)
{
    thePoint = RealToScreen(X, Y);
}

// Resets the sheet, cell and job details but leaves FCreationVersion, while Empty resets that
// version and leaves job, location and measurement. Neither one touches the drawing list or the
// scale and factor fields.
void TQMRCustomDrawList::Clear()
{
    fDrawScale = 1.0;
    fSheet.clear();
    fCellRef = QString();
    // Cleared directly and not through setSRC, as no cell change is meant here.
    fSRC.clear();
    fJob.clear();
    fLocation.clear();
    fMeasurement.clear();
}

void TQMRCustomDrawList::Empty()
{
    fDrawScale = 1.0;
    fSheet.clear();
    fCellRef = QString();
    fSRC.clear();
    FCreationVersion = 0;
}

void TQMRCustomDrawList::ClearCellLists()
{
    // The cast yields null both for a missing list and for one of another class, so in those cases
    // no cell lists are cleared and only the tablet action is reset.
    if (auto* os = dynamic_cast<TQMRDrawingListOS*>(fDrawingList))
        os->ClearCellLists();
    setTabletAction(taNone);
}

// Looked up afresh on each call, because the answer changes with the current drawing. Callers must
// handle null, which is also the answer without a drawing list.
TQMRCustomCellList* TQMRCustomDrawList::currentCellList() const
{
    return fDrawingList ? fDrawingList->celllist() : nullptr;
}

TQMRPointList* TQMRCustomDrawList::CurrentList() const
{
    TQMRCustomCellList* cells = currentCellList();
    // A negative cell index means that no cell is current, so there is no point list to answer
    // with.
    if (!cells || cells->CellIndex() < 0)
        return nullptr;
    return cells->pointlist();
}

// Tells the owner that a takeoff value or description changed. The setters call it last, so a
// handler already sees the new value.
void TQMRCustomDrawList::setEdit()
{
    if (OnSetEdit)
        OnSetEdit(this);
}

void TQMRCustomDrawList::setDrawingList(TQMRCustomDrawingList* v)
{
    // A drawing list the draw list owns stays the one it works on.
    if (fOwnedDrawingList && v != fOwnedDrawingList.get())
        return;
    fDrawingList = v;
    // A list keeps its own handler when the draw list has none to give; setOnMessageEvent, in
    // contrast, passes on an empty handler too.
    if (fDrawingList && FOnMessage)
        fDrawingList->OnMessageEvent = FOnMessage;
}

void TQMRCustomDrawList::setOwnedDrawingList(std::unique_ptr<TQMRCustomDrawingList> v)
{
    // Ownership must change before setDrawingList runs, because that method refuses any list other
    // than the owned one. The assignment destroys a previously owned list, so fDrawingList has to
    // be repointed straight afterwards. Passing null leaves the draw list with no drawing list.
    fOwnedDrawingList = std::move(v);
    setDrawingList(fOwnedDrawingList.get());
}

void TQMRCustomDrawList::setOnMessageEvent(const TQMRMessageDialogEvent& v)
{
    FOnMessage = v;
    if (fDrawingList)
        fDrawingList->OnMessageEvent = v;
}

void TQMRCustomDrawList::raiseCalcMessage(const QString& Caption, const QString& Text)
{
    raiseMessage(Caption, Text, mtWarning);
}

void TQMRCustomDrawList::raiseMessage(const QString& Caption, const QString& Text, TMsgDlgType Type)
{
    if (!FOnMessage)
        return;
    // Cleared first so that the answer to an earlier message cannot be taken for the answer to
    // this one.
    FMessageResult = 0;
    FOnMessage(Caption, Text, Type, TMsgDlgButtons{mbOK}, 0, mbRetry, FMessageResult, this);
}

// ---------------------------------------------------------------------------
// The current cell

void TQMRCustomDrawList::setSRC(const QString& v)
{
    // Selecting the same reference again does nothing, except for "**", which is processed every
    // time.
    if (v == fSRC && v != QStringLiteral("**"))
        return;
    fSRC = v;
    // An empty reference is stored without selecting or creating a cell.
    if (!v.isEmpty())
        ChangeSRC(v);
    // Runs after the handlers ChangeSRC raises, so a draw scale set by one of them does not last.
    fDrawScale = 1.0;
}

// Selects a cell of the current drawing, creating it when it is not there yet. Unlike setSRC it
// does not compare with the present reference, so calling it again repeats the lookup and the
// events.
void TQMRCustomDrawList::ChangeSRC(const QString& newSRC)
{
    if (newSRC.isEmpty())
        return;
    fSRC = newSRC;
    QString sheet;
    QString rowCol;
    ParseCellRef(newSRC, sheet, rowCol);
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    // Cells are looked up by row and column alone, so "Sheet1!$B$4" is searched for as "B4". A new
    // cell first takes over the draw list's scale and factor, and only then may OnGetStyle adjust
    // it.
    if (cells->FindCellInfo(rowCol) == -1) {
        cells->newCellInfo(rowCol);
        if (fVersion > 0) {
            cells->setScale(fScale);
            cells->setFactor(fFactor);
        }
        if (OnGetStyle)
            OnGetStyle(this);
    }
    // The cell's scale now becomes the draw list's own. The fields are written directly because
    // the setters would pass the values back to the drawing list and report an edit. A cell
    // without a scale leaves both fields as they were.
    if (!cells->Scale().isEmpty() && fVersion > 0) {
        fScale = cells->Scale();
        fFactor = cells->Factor();
    }
    // Starts at the first point; an empty list has no row 0 to select.
    if (TQMRPointList* points = cells->pointlist(); points && points->Count() > 0)
        points->setIndex(0);
    // Raised last, when the cell, its scale and its point position are settled.
    if (OnChangeCell)
        OnChangeCell(this);
}

// Splits a reference at its last "!". For "Book!Sheet1!$B$4" the loop collects "Book!Sheet1!" and
// leaves "$B$4"; the results are "Book!Sheet1" and "B4". Without a "!" the sheet is empty and the
// whole text is the row and column part.
void TQMRCustomDrawList::ParseCellRef(const QString& sCellRef, QString& sSheet, QString& sRowCol)
{
    constexpr int kMaxRest = 255;
    sRowCol = sCellRef;
    sSheet.clear();
    bool found = false;
    for (qsizetype pos = sRowCol.indexOf(u'!'); pos >= 0; pos = sRowCol.indexOf(u'!')) {
        found = true;
        sSheet += sRowCol.left(pos + 1);
        // Each pass removes at least one "!", so the loop ends. The rest is also cut to 255
        // characters, but only when a "!" was found.
        sRowCol = sRowCol.mid(pos + 1, kMaxRest);
    }
    // Drops the "!" that the last pass left at the end of the sheet part.
    if (found)
        sSheet.chop(1);
    // Absolute and relative references must name the same cell, so "$B$4" and "B4" become equal.
    // Dollar signs in the sheet part stay.
    sRowCol.remove(u'$');
}

TTabletAction TQMRCustomDrawList::TabletAction() const
{
    TQMRCustomCellList* cells = currentCellList();
    return cells ? cells->TabletAction() : taNone;
}

void TQMRCustomDrawList::setTabletAction(TTabletAction v)
{
    TQMRCustomCellList* cells = currentCellList();
    // Writes only a real change, and without a cell list the request is dropped.
    if (cells && cells->TabletAction() != v)
        cells->setTabletAction(v);
}

TDrawAction TQMRCustomDrawList::GetAction(int iLine) const
{
    TQMRPointList* list = CurrentList();
    if (!list || iLine < 0 || iLine >= list->Count())
        throw eCellRefException(QStringLiteral("Invalid Point List index"));
    QString line = list->Strings(iLine);
    // The action is the number in the line's first comma-separated field; text that is not a
    // number counts as 0. The row was copied, so taking the field off leaves the point list
    // unchanged.
    return static_cast<TDrawAction>(platform::StrToIntDef(PopComma(line), 0));
}

// ---------------------------------------------------------------------------
// Style, scale and unit accessors

QString TQMRCustomDrawList::Scale() const
{
    // The drawing list's answer comes first, and an empty text there means no scale is set. Only
    // then does the draw list's own copy answer.
    if (fDrawingList && !fDrawingList->Scale().isEmpty())
        return fDrawingList->Scale();
    return fScale;
}

void TQMRCustomDrawList::setScale(const QString& v)
{
    // An unchanged value ends the call before the drawing list rewrites its entry or an edit is
    // reported. The other setters with this test work the same way.
    if (v == fScale)
        return;
    if (fDrawingList)
        fDrawingList->setScale(v);
    fScale = v;
    setEdit();
}

QString TQMRCustomDrawList::YScale() const
{
    if (fDrawingList && !fDrawingList->ScaleY().isEmpty())
        return fDrawingList->ScaleY();
    return fScaleY;
}

void TQMRCustomDrawList::setYScale(const QString& v)
{
    if (v == fScaleY)
        return;
    if (fDrawingList)
        fDrawingList->setScaleY(v);
    fScaleY = v;
    setEdit();
}

double TQMRCustomDrawList::Factor() const
{
    // A factor of 0 counts as not set: with 0 in the drawing list and 48 in fFactor the result is
    // 48.
    if (fDrawingList && fDrawingList->Factor() != 0)
        return fDrawingList->Factor();
    return fFactor;
}

void TQMRCustomDrawList::setFactor(double v)
{
    if (v == fFactor)
        return;
    if (fDrawingList)
        fDrawingList->setFactor(v);
    fFactor = v;
    setEdit();
}

double TQMRCustomDrawList::FactorY() const
{
    if (fDrawingList && fDrawingList->FactorY() != 0)
        return fDrawingList->FactorY();
    return fFactorY;
}

void TQMRCustomDrawList::setFactorY(double v)
{
    if (v == fFactorY)
        return;
    if (fDrawingList)
        fDrawingList->setFactorY(v);
    fFactorY = v;
    setEdit();
}

double TQMRCustomDrawList::ScaleSkew() const
{
    if (fDrawingList && fDrawingList->ScaleSkew() != 0)
        return fDrawingList->ScaleSkew();
    return fScaleSkew;
}

void TQMRCustomDrawList::setScaleSkew(double v)
{
    if (v == fScaleSkew)
        return;
    if (fDrawingList)
        fDrawingList->setScaleSkew(v);
    fScaleSkew = v;
    // The skew is an angle in radians, and the slopes belong to two directions at right angles: a
    // skew of 0.1 gives about 0.1003 and -9.967. They are kept as fields, so they must be
    // recomputed whenever the skew is set here.
    fSlopeX = std::tan(v);
    fSlopeY = std::tan(v + std::numbers::pi / 2);
    setEdit();
}

int TQMRCustomDrawList::Units() const
{
    if (fDrawingList) {
        const int u = fDrawingList->CurrentUnits();
        // Only 1 to 3 are accepted from the drawing list; a value such as 0 falls through to
        // fUnits.
        if (u >= 1 && u <= 3)
            return u;
    }
    return fUnits;
}

void TQMRCustomDrawList::setUnits(int v)
{
    if (v == fUnits)
        return;
    if (fDrawingList)
        fDrawingList->setUnits(v);
    fUnits = v;
    setEdit();
}

bool TQMRCustomDrawList::DualScale() const
{
    // False is a real answer here and cannot mean "not set", so a drawing list always decides when
    // there is one.
    return fDrawingList ? fDrawingList->DualScale() : fDualScale;
}

void TQMRCustomDrawList::setDualScale(bool v)
{
    // The field is kept up to date even with a drawing list, because setAdjFactor and
    // setAdjFactorY test it directly.
    fDualScale = v;
    if (fDrawingList)
        fDrawingList->setDualScale(v);
}

void TQMRCustomDrawList::setSheetDescription(const QString& v)
{
    if (v == fSheetDescription)
        return;
    fSheetDescription = v;
    setEdit();
}

TColor TQMRCustomDrawList::LineColor() const
{
    return fDrawingList ? fDrawingList->LineColor() : fLineColor;
}

void TQMRCustomDrawList::setLineColor(TColor v)
{
    // There is no test for an unchanged colour: each call reaches the drawing list and reports an
    // edit.
    fLineColor = v;
    if (fDrawingList)
        fDrawingList->setLineColor(v);
    setEdit();
}

int TQMRCustomDrawList::Rounding() const
{
    TQMRCustomCellList* cells = currentCellList();
    return cells ? cells->Rounding() : 0;
}

void TQMRCustomDrawList::setRounding(int v)
{
    TQMRCustomCellList* cells = currentCellList();
    // Rounding has no copy in the draw list, so without a cell list there is nowhere to store it
    // and the call is ignored.
    if (!cells || cells->Rounding() == v)
        return;
    cells->setRounding(v);
    setEdit();
}

TKXPointStyle TQMRCustomDrawList::PointStyle() const
{
    // Asks the cell list first, then the drawing list, and uses a fixed default when neither
    // exists. Line style, line width and fill style follow the same order.
    if (TQMRCustomCellList* cells = currentCellList())
        return cells->PointStyle();
    return fDrawingList ? fDrawingList->PointStyle() : kxpsCross;
}

void TQMRCustomDrawList::setPointStyle(TKXPointStyle v)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells || cells->PointStyle() == v)
        return;
    // Goes straight to the cell list, not through the drawing list's property, which would change
    // the drawing's own value as well.
    cells->setPointStyle(v);
    setEdit();
}

TPenStyle TQMRCustomDrawList::LineStyle() const
{
    if (TQMRCustomCellList* cells = currentCellList())
        return cells->LineStyle();
    return fDrawingList ? fDrawingList->LineStyle() : platform::psSolid;
}

void TQMRCustomDrawList::setLineStyle(TPenStyle v)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells || cells->LineStyle() == v)
        return;
    cells->setLineStyle(v);
    setEdit();
}

int TQMRCustomDrawList::LineWidth() const
{
    if (TQMRCustomCellList* cells = currentCellList())
        return cells->LineWidth();
    // The fallback is a width of 1, not 0.
    return fDrawingList ? fDrawingList->LineWidth() : 1;
}

void TQMRCustomDrawList::setLineWidth(int v)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells || cells->LineWidth() == v)
        return;
    cells->setLineWidth(v);
    setEdit();
}

int TQMRCustomDrawList::FillStyle() const
{
    if (TQMRCustomCellList* cells = currentCellList())
        return cells->FillStyle();
    return fDrawingList ? fDrawingList->FillStyle() : 0;
}

void TQMRCustomDrawList::setFillStyle(int v)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells || cells->FillStyle() == v)
        return;
    cells->setFillStyle(v);
    setEdit();
}

void TQMRCustomDrawList::setAdjFactor(double v)
{
    fAdjFactor = v;
    // With a single scale both axes share one factor, so Y follows X.
    if (!fDualScale)
        fAdjFactorY = v;
}

void TQMRCustomDrawList::setAdjFactorY(double v)
{
    // Ignored without dual scale: after setAdjFactor(2), setAdjFactorY(3) leaves Y at 2.
    // fDualScale therefore has to be set before the Y factor.
    if (fDualScale)
        fAdjFactorY = v;
}

void TQMRCustomDrawList::setDecimalSeparator(int v)
{
    FDecimalSeparator = v;
    // Choice 0 replaces the whole settings, while 1 and 2 change just the two separators, giving
    // 1,234.5 or 1.234,5. Any other number is stored but leaves the settings as they were.
    switch (v) {
    case 0:
        fLocaleSettings = platform::FormatSettings::Display();
        break;
    case 1:
        fLocaleSettings.DecimalSeparator = u'.';
        fLocaleSettings.ThousandSeparator = u',';
        break;
    case 2:
        fLocaleSettings.DecimalSeparator = u',';
        fLocaleSettings.ThousandSeparator = u'.';
        break;
    default:
        break;
    }
}

void TQMRCustomDrawList::setShowPoints(bool v)
{
    if (v == fShowPoints)
        return;
    fShowPoints = v;
    // A pending point action belongs to the former mode, so it is dropped before the redraw; the
    // status event comes after the picture is up to date.
    fShowPointAction = taNone;
    Draw();
    if (OnStatusChange)
        OnStatusChange(this);
}

void TQMRCustomDrawList::setEditObject(bool v)
{
    if (v == fEditObject)
        return;
    fEditObject = v;
    fShowPointAction = taNone;
}

void TQMRCustomDrawList::setLinkedControl(QPaintDevice* v)
{
    // The control is not owned, and null is allowed: the coordinate methods then count its width
    // and height as 0.
    fLinkedControl = v;
    bRedraw = true;
}

void TQMRCustomDrawList::SetDrawCanvas(QPainter* Value)
{
    fDrawCanvas = Value;
}

// ---------------------------------------------------------------------------
// Coordinates

RXYCoord TQMRCustomDrawList::LongPointRXY(const TPoint& thePoint) const
{
    // Dividing by the resolution gives a position in the axis's own units. It is converted only if
    // those differ from the units in force, at 2.54 centimetres to the inch. This version keeps
    // the full result; PointRXY rounds it.
    RXYCoord r;
    r.X = thePoint.x() / fXRes;
    r.Y = thePoint.y() / fYRes;
    const TAXIS& ax = fXAxis ? *fXAxis : fAxisX;
    const TAXIS& ay = fYAxis ? *fYAxis : fAxisY;
    const int u = Units();
    if (u == 1 || u == 3) {
        if (ax.axUnits == 2)
            r.X /= 2.54;
        if (ay.axUnits == 2)
            r.Y /= 2.54;
    } else if (u == 2) {
        if (ax.axUnits == 1)
            r.X *= 2.54;
        if (ay.axUnits == 1)
            r.Y *= 2.54;
    }
    return r;
}

RXYCoord TQMRCustomDrawList::PointRXY(const TQMRRealPoint& thePoint) const
{
    RXYCoord r;
    r.X = thePoint.X / fXRes;
    r.Y = thePoint.Y / fYRes;
    const TAXIS& ax = fXAxis ? *fXAxis : fAxisX;
    const TAXIS& ay = fYAxis ? *fYAxis : fAxisY;
    const int u = Units();
    // With a resolution of 1000, axUnits 2 and units 1, an X of 5080 becomes 5.08 and then 2. Each
    // axis is tested by itself, since the two may report different units.
    if (u == 1 || u == 3) {
        if (ax.axUnits == 2)
            r.X /= 2.54;
        if (ay.axUnits == 2)
            r.Y /= 2.54;
    } else if (u == 2) {
        if (ax.axUnits == 1)
            r.X *= 2.54;
        if (ay.axUnits == 1)
            r.Y *= 2.54;
    }
    r.X = round4(r.X);
    r.Y = round4(r.Y);
    return r;
}

// Undoes PointRXY with the steps in reverse order, so both must change together. For units 1,
// axUnits 2 and resolution 1000, 2 becomes 5.08 and then 5080. A value PointRXY rounded comes back
// only to within that rounding.
void TQMRCustomDrawList::unRXY(double rX, double rY, double& dX, double& dY) const
{
    const TAXIS& ax = fXAxis ? *fXAxis : fAxisX;
    const TAXIS& ay = fYAxis ? *fYAxis : fAxisY;
    const int u = Units();
    if (u == 1 || u == 3) {
        if (ax.axUnits == 2)
            rX *= 2.54;
        if (ay.axUnits == 2)
            rY *= 2.54;
    } else if (u == 2) {
        if (ax.axUnits == 1)
            rX /= 2.54;
        if (ay.axUnits == 1)
            rY /= 2.54;
    }
    dX = rX * fXRes;
    dY = rY * fYRes;
}

RXYCoord TQMRCustomDrawList::MakeRXY(const QString& sLine) const
{
    TQMRRealPoint P;
    TDrawAction A = daNone;
    ParsePointLine(sLine, P, A);
    // Only the position of the parsed line is used; its action is dropped.
    return PointRXY(P);
}

// Measures a point from the current cell's minimum, scales it and adds the origin. With minX 100,
// scale 2 and lOrgX 10, an X of 150 lands at 110. With minY 50, height 600 and lOrgY 590, a Y of
// 80 lands at 70.
TPoint TQMRCustomDrawList::RealToScreen(double X, double Y)
{
    TQMRCustomCellList* cells = currentCellList();
    const double minX = cells ? cells->MinX() : 0.0;
    const double minY = cells ? cells->MinY() : 0.0;
    const double s = fDrawScale;
    const double H = fLinkedControl ? fLinkedControl->height() : 0;
    if (fRotate) {
        // Rotation swaps the axes, so the point of the example above lands at (70, 110).
        return TPoint(platform::TruncToInt(H - lOrgY + (Y - minY) * s),
                      platform::TruncToInt(lOrgX + (X - minX) * s));
    }
    // The scaled Y offset is cut to a whole number before the origin is added. With H - lOrgY at
    // 10, an offset of -2.5 gives 8, whereas cutting the sum, as RealToScreenY does, gives 7.
    return TPoint(platform::TruncToInt(lOrgX + (X - minX) * s),
                  platform::TruncToInt((H - lOrgY) + static_cast<double>(platform::Trunc((Y - minY) * s))));
}

// Maps one axis as in the unrotated case; fRotate is not considered here or in RealToScreenY.
int TQMRCustomDrawList::RealToScreenX(double X)
{
    TQMRCustomCellList* cells = currentCellList();
    const double minX = cells ? cells->MinX() : 0.0;
    return platform::TruncToInt(lOrgX + (X - minX) * fDrawScale);
}

int TQMRCustomDrawList::RealToScreenY(double Y)
{
    TQMRCustomCellList* cells = currentCellList();
    const double minY = cells ? cells->MinY() : 0.0;
    const double H = fLinkedControl ? fLinkedControl->height() : 0;
    return platform::TruncToInt(H - lOrgY + (Y - minY) * fDrawScale);
}

void TQMRCustomDrawList::ExtendRangeX(int X)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    const int W = fLinkedControl ? fLinkedControl->width() : 0;
    // This lowest 32-bit value marks a cell that has no range yet. The first point opens a range
    // one control width wide, with the point a quarter of the way in: for W 800 and X 1000 it runs
    // from 800 to 1600.
    if (cells->MaxX() == -2147483648.0) {
        cells->setMaxX(static_cast<double>(X) + (W / 4) * 3);
        cells->setMinX(static_cast<double>(X) - W / 4);
        bRedraw = true;
    }
    // Leaves a tenth of the coordinate as margin, so that the range need not grow with each
    // further point: an X of 2000 beyond the maximum sets it to 2200. The absolute value keeps the
    // margin pointing outwards for negative coordinates, so -50 gives a minimum of -55.
    const double m = std::abs(static_cast<double>(X)) * 0.1;
    if (cells->MaxX() < X) {
        cells->setMaxX(static_cast<double>(platform::Round(X + m)));
        bRedraw = true;
    }
    if (X < cells->MinX()) {
        cells->setMinX(static_cast<double>(platform::Round(X - m)));
        bRedraw = true;
    }
}

void TQMRCustomDrawList::ExtendRangeY(int Y)
{
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    const int H = fLinkedControl ? fLinkedControl->height() : 0;
    // Works like ExtendRangeX, but the first point sits a third of the way in: for H 600 and Y 900
    // the range runs from 700 to 1300.
    if (cells->MaxY() == -2147483648.0) {
        cells->setMaxY(static_cast<double>(Y) + (H / 3) * 2);
        cells->setMinY(static_cast<double>(Y) - H / 3);
        bRedraw = true;
    }
    const double m = std::abs(static_cast<double>(Y)) * 0.1;
    if (cells->MaxY() < Y) {
        cells->setMaxY(static_cast<double>(platform::Round(Y + m)));
        bRedraw = true;
    }
    if (Y < cells->MinY()) {
        cells->setMinY(static_cast<double>(platform::Round(Y - m)));
        bRedraw = true;
    }
}

// Widens the caller's four values by the extent of the current cell, so they must hold starting
// values. They stay unchanged without a cell list or when the point list has no action.
void TQMRCustomDrawList::GetCellExtents(double& MinX, double& MaxX, double& MinY, double& MaxY)
{
    if (!fDrawingList)
        return;
    TQMRCustomCellList* cells = fDrawingList->celllist();
    if (!cells)
        return;
    TQMRPointList* points = cells->pointlist();
    if (!points || points->Action() == daNone)
        return;
    // Brings the stored limits up to date before they are compared.
    cells->updateMinMax();
    // The comparison leaves out the extra 1: a cell maximum of 120 turns 100 into 121, and a
    // second call with the same cell changes nothing.
    if (cells->MaxX() > MaxX)
        MaxX = cells->MaxX() + 1;
    if (cells->MaxY() > MaxY)
        MaxY = cells->MaxY() + 1;
    if (cells->MinX() < MinX)
        MinX = cells->MinX();
    if (cells->MinY() < MinY)
        MinY = cells->MinY();
}

// ---------------------------------------------------------------------------
// The operations a subclass supplies do nothing here

void TQMRCustomDrawList::Draw() {}
void TQMRCustomDrawList::DrawSubTotal() {}
void TQMRCustomDrawList::CircleDrawn(int, int, int) {}
double TQMRCustomDrawList::GetHitRadius() { return 0; }
void TQMRCustomDrawList::CreateCellList() {}
void TQMRCustomDrawList::ParseSheetInfo(int) {}
void TQMRCustomDrawList::ApplySettings() {}
void TQMRCustomDrawList::ChangeDrawingIndex(int) {}
int TQMRCustomDrawList::ChangeStyle(int) { return 0; }
QString TQMRCustomDrawList::ExtDrawingName(const QString&) { return QString(); }
void TQMRCustomDrawList::PrintCurrentCell(double, double, int, int, int, bool, double, double, QPainter*) {}
void TQMRCustomDrawList::RotatePrintPoint(int&, int&, bool) {}
void TQMRCustomDrawList::doPrintTakeoff(double, double, int, int, int, bool, double, double) {}
// The reference arguments are left alone, so a caller gets back the values it passed in.
void TQMRCustomDrawList::doPrintDrawing(int, int, double, double, bool, double&, double&, QRect&) {}
void TQMRCustomDrawList::doPrintStyles(QPainter*, QRect&) {}
void TQMRCustomDrawList::PrintStyles(QPainter*, QRect&, bool) {}
void TQMRCustomDrawList::PrintTitleBlock(QPainter*, QRect&, int, const QString&) {}
