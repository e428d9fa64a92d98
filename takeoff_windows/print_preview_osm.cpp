// The print preview of takeoffs on drawings: the scale fit, the view
// rectangle, the quarter turn, painting the page and printing it.
#include "takeoff_windows/print_preview_osm.h"

#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/cad_panel.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/standard_tables.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"
#include "platform/ui/graphics.h"
#include "platform/ui/help.h"
#include "platform/ui/screen.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <cmath>

// Fits a span of length n into lo..hi by shifting it: s is moved in place, the returned end is s +
// n, and the length is kept. With lo = 0, hi = 100, a start of 70 and n = 50 the span becomes
// 50..100. A span longer than the range starts at lo and overhangs hi.
double ClampViewSpan(double& s, double n, double lo, double hi)
{
    // The end is worked out from the corrected start, so a start of -20 with n = 50 gives 0..50
    // and not 0..30.
    s = std::max(s, lo);
    double end = s + n;
    // A span that already starts at lo is left alone, since it has no room to move back.
    if (end > hi && s > lo) {
        end = hi;
        s = hi - n;
    }
    // Reached when n is larger than hi - lo: the shift above went below lo. For 0..100, s = 10 and
    // n = 150 it gave s = -50, end = 100; this makes it 0..150.
    if (s < lo) {
        end += lo - s;
        s = lo;
    }
    return end;
}

// ---------------------------------------------------------------------------
// TfrmAdvPrintPrvwOS
// ---------------------------------------------------------------------------

TfrmAdvPrintPrvwOS::TfrmAdvPrintPrvwOS(QWidget* parent) : TfrmAdvPrintPrvw(parent)
{
    setWindowTitle(QStringLiteral("Planquill XL Print Preview"));
    sbPDF->setToolTip(QStringLiteral("Print to PDF file."));
    sbPDF->setText(sbPDF->toolTip());
    sbDrawing = makeButton(QStringLiteral("Show Drawing"), true);
    sbDrawing->setChecked(true);
    sbTakeoff = makeButton(QStringLiteral("Show Takeoff"), true);
    sbTakeoff->setChecked(true);
    // The lambda calls the virtual RedrawPage at click time, when the subclass is complete. These
    // two switches are read while painting, so a repaint is enough; measurements need a handler
    // because the draw list must be told too.
    connect(sbDrawing, &QToolButton::clicked, this, [this] { RedrawPage(); });
    connect(sbTakeoff, &QToolButton::clicked, this, [this] { RedrawPage(); });
    connect(sbMeasurements, &QToolButton::clicked, this, [this] { sbMeasurementsClick(); });
    // Run after both buttons exist: the override places them and stops early while sbDrawing is
    // null.
    ArrangeToolbar();
}

// Connects the draw list to the scale handling. The subclass must have set fDrawlist to a
// TQMRAdvDrawListOS before this call, because the cast is unchecked. Painting is released at the
// end, when the handlers are in place.
void TfrmAdvPrintPrvwOS::bindOSEvents()
{
    auto* dl = static_cast<TQMRAdvDrawListOS*>(fDrawlist);
    dl->OnChangeCell = [this](TObject*) { SyncDrawScale(); };
    dl->OnPreview = [this](double a, double b, double c, double d, TObject*) { ScaleFit(a, b, c, d); };
    // Nothing to print: the preview closes itself once it is up.
    dl->OnCloseOwner = [this](TObject*) { StartSelfClose(); };
    fInhibitPainting = false;
}

TQMRStyleSet* TfrmAdvPrintPrvwOS::StyleControl() const { return fDrawlist ? fDrawlist->StyleControl() : nullptr; }
void TfrmAdvPrintPrvwOS::setStyleControl(TQMRStyleSet* v)
{
    if (fDrawlist)
        fDrawlist->setStyleControl(v);
}

void TfrmAdvPrintPrvwOS::PrintAppend(const QString& buffer, const QString& AppendCell)
{
    fDrawlist->Append(buffer, AppendCell);
}

// Sets the adjustment of both axes, so a different Y factor has to be set afterwards through
// SetPrintFactorY. fPrintUnits must already hold its value: a factor of 48 gives 48 / 12 = 4,
// while with units 2 a factor of 50 gives 50 / 100 = 0.5. Changing the units later does not
// recompute this.
void TfrmAdvPrintPrvwOS::SetPrintFactor(double Value)
{
    TfrmAdvPrintPrvw::SetPrintFactor(Value);
    const double adj = fPrintUnits == 2 ? Value / 100 : Value / 12;
    fDrawlist->setAdjFactor(adj);
    fDrawlist->setAdjFactorY(adj);
}

// Overrides the Y adjustment that SetPrintFactor set along with X, hence the order: first
// SetPrintFactor, then this.
void TfrmAdvPrintPrvwOS::SetPrintFactorY(double Value)
{
    TfrmAdvPrintPrvw::SetPrintFactorY(Value);
    fDrawlist->setAdjFactorY(fPrintUnits == 2 ? Value / 100 : Value / 12);
}

// Receives the extents of the takeoff from the draw list's OnPreview, centres the view on them and
// picks the scale. The centre is kept in fCenterPoint, from which CalcViewRect rebuilds the view
// on later changes of scale, layout or rotation.
void TfrmAdvPrintPrvwOS::ScaleFit(double dMinX, double dMinY, double dMaxX, double dMaxY)
{
    fCenterPoint = MakeRealPoint((dMinX + dMaxX) / 2, (dMinY + dMaxY) / 2);
    double f = FitFactor(dMinX, dMinY, dMaxX, dMaxY);
    fDrawlist->setPrintMeasure(sbMeasurements->isChecked());
    const TScaleInfoArray& table = StandardScaleTable(fPrintUnits);
    fScaleArray = &table;
    QString name = QStringLiteral("Unscaled");
    // A larger factor shows more of the drawing, so the first named row above the exact fit still
    // holds the whole takeoff. With a fit of 40 and rows 24, 48, 96 it takes 48. This counts on
    // the table rising in factor. When no row is larger, the exact fit stays under the name
    // "Unscaled".
    for (const TScaleInfo& row : table) {
        const QString n = row.Scale;
        if (!n.isEmpty() && row.Factor > f) {
            name = n;
            f = row.Factor;
            break;
        }
    }
    TFRect rect;
    ViewRectForScale(rect, f, fCenterPoint.X, fCenterPoint.Y);
    ApplyViewRect(rect);
    // The name shown on the page depends on whether the measurements button is enabled; the list
    // selection below uses the table name in both cases.
    fPrintScale = sbMeasurements->isEnabled() ? name : QStringLiteral("Multiple");
    fPrintFactor = f;
    // findText gives -1 when the list has no such entry, and setting that index clears the
    // selection. fOldIndex is set first so it agrees with the list when the index changes.
    fOldIndex = cmbScale->findText(name, Qt::MatchExactly);
    cmbScale->setCurrentIndex(fOldIndex);
}

// The base applies the choice first; the draw list then gets the scale and origin that result from
// it.
void TfrmAdvPrintPrvwOS::cmbScaleChange()
{
    TfrmAdvPrintPrvw::cmbScaleChange();
    SyncDrawScale();
}

void TfrmAdvPrintPrvwOS::sbMeasurementsClick()
{
    // guarded drops the click while another command runs, so the measure flag is not changed in
    // the middle of a print.
    guarded([this] {
        fDrawlist->setPrintMeasure(sbMeasurements->isChecked());
        RedrawPage();
    });
}

void TfrmAdvPrintPrvwOS::FormPosSaver1Saving()
{
    TfrmAdvPrintPrvw::FormPosSaver1Saving();
    FormPosSaver1->saveBool(QStringLiteral("Show Drawing"), sbDrawing->isChecked());
    FormPosSaver1->saveBool(QStringLiteral("Show Takeoff"), sbTakeoff->isChecked());
}

void TfrmAdvPrintPrvwOS::FormPosSaver1Restoring()
{
    TfrmAdvPrintPrvw::FormPosSaver1Restoring();
    // Both switches default to on, so a first run without saved settings shows the drawing and the
    // takeoff.
    sbDrawing->setChecked(FormPosSaver1->restoreBool(QStringLiteral("Show Drawing"), true));
    sbTakeoff->setChecked(FormPosSaver1->restoreBool(QStringLiteral("Show Takeoff"), true));
}

// Places the buttons as one centred row, followed by the scale list, whose width gives way first
// when the room is tight. Run it again after a button is shown or hidden, as the row is built from
// the buttons that are not hidden at that moment.
void TfrmAdvPrintPrvwOS::ArrangeToolbar()
{
    TfrmAdvPrintPrvw::ArrangeToolbar();
    if (!sbDrawing)
        return;
    // Rotation, border, measurements, drawing, takeoff and legend buttons
    // and the scale list, centred between the font and help buttons.
    std::vector<QWidget*> middle;
    // isHidden tells whether a button was hidden on purpose. isVisible would be false for all of
    // them until the dialog itself is shown, and the row would come out empty.
    for (QWidget* b : std::initializer_list<QWidget*>{sbRotCCW, sbRotCW, sbBorder, sbMeasurements, sbDrawing,
                                                      sbTakeoff, sbStyles})
        if (!b->isHidden())
            middle.push_back(b);
    const int from = sbFont->x() + sbFont->width() + 4;
    const int to = sbHelp->x() - 4;
    int used = 0;
    for (QWidget* b : middle)
        used += b->width() + 2;
    // The list is at most 80 pixels wide at 96 pixels per inch, which makes 120 at 144, and at
    // least 20 however little room is left.
    const int maxList = platform::RoundToInt(80.0 * platform::ScreenPixelsPerInch() / 96);
    const int list = std::max(20, std::min(maxList, to - from - used - 4));
    cmbScale->setFixedWidth(list);
    // With from = 200, to = 600 and seven buttons 24 wide, used is 182 and the list 80, so the row
    // starts at 200 + (400 - 182 - 80) / 2 = 269. The max keeps a row that is too wide from
    // starting over the font button.
    int x = from + std::max(0, (to - from - used - list) / 2);
    for (QWidget* b : middle) {
        b->move(x, 2);
        x += b->width() + 2;
    }
    cmbScale->move(x + 2, (kToolbarHeight - cmbScale->height()) / 2);
}

// Refuses to close while a command or a print runs. Otherwise the draw list lets go of the style
// set before the base finishes the dialog.
void TfrmAdvPrintPrvwOS::done(int r)
{
    if (btnBusy)
        return;
    setStyleControl(nullptr);
    TfrmAdvPrintPrvw::done(r);
}

// ---------------------------------------------------------------------------
// TfrmAdvPrintPrvwOSM
// ---------------------------------------------------------------------------

TfrmAdvPrintPrvwOSM::TfrmAdvPrintPrvwOSM(QWidget* parent) : TfrmAdvPrintPrvwOS(parent)
{
    // The list is made before anything else because bindOSEvents casts fDrawlist and the handlers
    // below are hung on it. fOwnedDrawList is the owning pointer; fDrawlist is a second pointer to
    // the same object for the base classes.
    fOwnedDrawList = new TQMRAdvDrawListN();
    fOwnedDrawList->setAllCells(true);
    fOwnedDrawList->setDrawScale(1);
    fOwnedDrawList->setUseStyles(false);
    // The page view is painted through the list alone.
    fOwnedDrawList->setPaintThin(true);
    fDrawlist = fOwnedDrawList;
    bindOSEvents();
    bindDrawListEvents();
    fHelpContext = 5500;
    fMarginDialogHelpContext = 5500;
    sbStyles->setVisible(true);

    fCADNav = new TQMRsgImage(pnlPrintableArea);
    fCADNav->setShowScrollBars(false);
    pbCAD = new TQMRCADPaintBox(pnlPrintableArea);
    pbCAD->OnPaint = [this](TObject*) { PaintPage(); };
    fOwnedDrawList->OnClearBitMap = [this](TObject*) { pbCAD->update(); };
    // The list calls back here while it prints a page. The handler also sets up the coordinate
    // mapping of pbCAD that the point handlers below use for that page.
    fOwnedDrawList->OnPrintDrawing = [this](QPainter* DC, int PW, int PH, double PX, double PY, bool R, double& OX,
                                            double& OY, QRect& View, TObject*) {
        PrintDrawingOnPage(DC, PW, PH, PX, PY, R, OX, OY, View);
    };
    // Takeoff points go through the paint box's own mapping, on screen and in print, so they land
    // on the drawing whatever source and destination rectangles are in force.
    fOwnedDrawList->OnGetScaledPoint = [this](double X, double Y, bool Rotate, TPoint& P, TObject*) {
        P = pbCAD->PrintDrawingToScreen(MakeRealPoint(X, Y), Rotate);
    };
    fOwnedDrawList->OnGetScaledPoints = [this](const TQMRRealPoint* In, TPoint* Out, int Count, bool Rotate,
                                               TObject*) { pbCAD->PrintDrawingToScreen(In, Out, Count, Rotate); };
    // Unlike the two handlers above, this one gets no rotation argument and reads fRotated at the
    // time of the call.
    const auto pagePoint = [this](int& X, int& Y, double dX, double dY, TObject*) {
        const TPoint P = pbCAD->PrintDrawingToScreen(MakeRealPoint(dX, dY), fRotated);
        X = P.x();
        Y = P.y();
    };
    fOwnedDrawList->OnGetCADPoint = pagePoint;
    fOwnedDrawList->OnGetRasterPoint = pagePoint;
    fActiveNav = nullptr;
    fTestLeft = 0;
    fRasterRotation = 0;
    // Needs both pbCAD and the draw list, as it passes the chosen kind on to them.
    setFileType(pqft_LEAD);
    // Laid out again because the legend button has been made visible since the base constructor's
    // layout.
    ArrangeToolbar();
}

TfrmAdvPrintPrvwOSM::~TfrmAdvPrintPrvwOSM()
{
    // The raster page belongs to the takeoff window: never leave it turned.
    if (fRasterRotation != 0)
        turnRasterPage(-fRasterRotation);
    // The paint box outlives this body. Without its handler a late paint event cannot reach
    // PaintPage, which would use the deleted list.
    pbCAD->OnPaint = nullptr;
    // Cleared before the delete, so the base destructors that run next do not see a dangling
    // pointer.
    fDrawlist = nullptr;
    delete fOwnedDrawList;
}

TQMRAdvDrawListN* TfrmAdvPrintPrvwOSM::DrawList() const { return fOwnedDrawList; }

// For pqft_CAD2 the draw list's viewer decides: a fixed viewer type wins, and tv_Default goes by
// version, so version 3 counts as CAD and version 2 as raster. IsRasterKind draws the same border
// from the other side, but both can be false, so test the kind you need and not the negation of
// the other.
bool TfrmAdvPrintPrvwOSM::IsCADKind() const
{
    if (fFileType == pqft_CAD)
        return true;
    if (fFileType != pqft_CAD2)
        return false;
    const TQMRViewerType t = fOwnedDrawList->ViewerType();
    return t == tv_CAD || (t == tv_Default && fOwnedDrawList->ViewerVersion() > 2);
}

bool TfrmAdvPrintPrvwOSM::IsRasterKind() const
{
    if (fFileType == pqft_LEAD || fFileType == pqft_PDF)
        return true;
    if (fFileType != pqft_CAD2)
        return false;
    const TQMRViewerType t = fOwnedDrawList->ViewerType();
    return t == tv_Raster || (t == tv_Default && fOwnedDrawList->ViewerVersion() <= 2);
}

// Settles the file kind and passes it to the paint box and the draw list. Viewer version 1 turns
// each kind into pqft_LEAD, and so does a PDF while fEnableAcrobat is off. For pqft_CAD2 the
// outcome rests on the list's viewer type and version at this moment, so set those first: a second
// call with the same kind returns early.
void TfrmAdvPrintPrvwOSM::setFileType(TpqFileType v)
{
    if (fOwnedDrawList->ViewerVersion() == 1 || (v == pqft_PDF && !fEnableAcrobat))
        v = pqft_LEAD;
    if (v == fFileType)
        return;
    // Assigned before IsCADKind is asked, because that reads fFileType.
    fFileType = v;
    fActiveNav = IsCADKind() ? fCADNav : nullptr;
    pbCAD->setRasterMode(fActiveNav == nullptr);
    fOwnedDrawList->setIsCAD(fActiveNav != nullptr);
    fOwnedDrawList->setIsPDF(false);
    fOwnedDrawList->setPaintBox(pbCAD);
}

// Prepares the drawing by its kind and returns whether there is something to draw. setFileType
// must have run before. The status bar shows the file name even when loading failed.
bool TfrmAdvPrintPrvwOSM::LoadDrawingFile(const QString& sFileName, int iPage, int iRotation)
{
    const int version = fOwnedDrawList->ViewerVersion();
    bool loaded = false;
    if (fFileType == pqft_CAD) {
        if (version == 1)
            loaded = prepareRaster();
        else
            loaded = PrepareCADDrawing(sFileName, iPage, iRotation);
    } else if (fFileType == pqft_CAD2) {
        if (IsRasterKind())
            loaded = prepareRaster();
        else
            loaded = PrepareCADDrawing(sFileName, iPage, iRotation);
    } else {
        loaded = prepareRaster();
    }
    const QString prefix = QStringLiteral("Drawing: ");
    const QFontMetrics fm(StatusPanels[0]->font());
    // The width left for the name after the prefix, measured in the panel's own font; MinimizeName
    // gets the same measure to shorten the name by.
    const int room = StatusPanels[0]->width() - fm.horizontalAdvance(prefix);
    StatusPanels[0]->setText(prefix + MinimizeName(sFileName, room, [&fm](const QString& s) {
                                 return fm.horizontalAdvance(s);
                             }));
    return loaded;
}

// Gives the draw list the resolution of the scanned page, in pixels per inch or, with print units
// 2, per centimetre: 300 dpi becomes 300 / 2.54 = 118.11. These settings are made even when the
// result is false because no bitmap is there.
bool TfrmAdvPrintPrvwOSM::prepareRaster()
{
    fOwnedDrawList->setPDFMode(false);
    const int dpiX = fLEADViewer ? fLEADViewer->DpiX() : 0;
    const int dpiY = fLEADViewer ? fLEADViewer->DpiY() : 0;
    int units = 1;
    if (dpiX != 0 && dpiY != 0) {
        if (fPrintUnits == 2) {
            fOwnedDrawList->setXRes(dpiX / 2.54);
            fOwnedDrawList->setYRes(dpiY / 2.54);
            units = 2;
        } else {
            fOwnedDrawList->setXRes(dpiX);
            fOwnedDrawList->setYRes(dpiY);
        }
    } else {
        // Without a resolution from the viewer the screen's stands in. It is per inch, so the axis
        // units stay 1.
        fOwnedDrawList->setXRes(platform::ScreenPixelsPerInch());
        fOwnedDrawList->setYRes(platform::ScreenPixelsPerInch());
    }
    // An owner may not have set the axes yet, hence the null checks.
    if (fOwnedDrawList->XAxis())
        fOwnedDrawList->XAxis()->axUnits = units;
    if (fOwnedDrawList->YAxis())
        fOwnedDrawList->YAxis()->axUnits = units;
    fIgnoreViewChanges = false;
    sbRotCCW->setEnabled(true);
    // The page must be there to be drawn.
    return fLEADViewer && fLEADViewer->LEADImage() && fLEADViewer->LEADImage()->BitmapHdl().Allocated();
}

// Loads the navigator's own copy of the drawing, which can be turned without touching the viewer.
// Page and rotation are ignored here. The resolution is 100 per inch; the value for units 2 is the
// same 100 divided by 2.54.
bool TfrmAdvPrintPrvwOSM::PrepareCADDrawing(const QString& sFileName, int, int)
{
    fOwnedDrawList->setPDFMode(false);
    int units = 1;
    if (fPrintUnits == 2) {
        fOwnedDrawList->setXRes(39.37007874015748);
        fOwnedDrawList->setYRes(39.37007874015748);
        units = 2;
    } else {
        fOwnedDrawList->setXRes(100);
        fOwnedDrawList->setYRes(100);
    }
    if (fOwnedDrawList->XAxis())
        fOwnedDrawList->XAxis()->axUnits = units;
    if (fOwnedDrawList->YAxis())
        fOwnedDrawList->YAxis()->axUnits = units;
    fIgnoreViewChanges = false;
    sbRotCCW->setEnabled(true);
    sbDrawing->setEnabled(true);
    // The navigator reads the viewer's file (its own copy, which it turns).
    auto* viewer = dynamic_cast<TQMRAdvDXFViewer*>(fSelectedViewer);
    // The cast gives null for a missing viewer or one of another type; the name passed in is used
    // then, as it is when the viewer has no file.
    QString file = viewer ? viewer->FullFileName() : QString();
    if (file.isEmpty())
        file = sFileName;
    return fCADNav->LoadFromFile(file, false);
}

// The base goes first, since the panel's size, iPPIX and fScrnToPrnt are inputs here. The unit
// length is the number of view pixels per printed inch: a 600 PPI printer shown at 6 printer
// pixels per view pixel gives 100.
void TfrmAdvPrintPrvwOSM::LayoutPage()
{
    TfrmAdvPrintPrvw::LayoutPage();
    fCADNav->setGeometry(pnlPrintableArea->rect());
    pbCAD->setGeometry(pnlPrintableArea->rect());
    fOwnedDrawList->setPrintUnitLength(iPPIX / fScrnToPrnt);
}

// Compares the scale texts of drawings that hold cells and stops at the first one that differs.
// Drawings without cells are skipped, so an unused drawing with another scale does not count. With
// one used drawing or none the answer is false.
bool TfrmAdvPrintPrvwOSM::DifferentScales()
{
    const TQMRDrawingListOS* l = fOwnedDrawList->DrawingListOS();
    QString first;
    bool have = false;
    for (int i = 0; i < l->Count(); ++i) {
        if (l->getCellCount(i) == 0)
            continue;
        const QString s = l->getDrawingScale(i);
        if (have && s != first)
            return true;
        first = s;
        have = true;
    }
    return false;
}

bool TfrmAdvPrintPrvwOSM::GetMultiDrawingPrint()
{
    const TQMRDrawingListOS* l = fOwnedDrawList->DrawingListOS();
    int n = 0;
    for (int i = 0; i < l->Count(); ++i)
        if (l->getCellCount(i) > 0)
            ++n;
    return n > 1;
}

void TfrmAdvPrintPrvwOSM::SetUseStyles(bool Value)
{
    TfrmAdvPrintPrvwOS::SetUseStyles(Value);
    fOwnedDrawList->setUseStyles(Value);
}

// The bounds of the drawing as it stands now. For a raster page they run to the last pixel, so
// 2000 x 1000 gives 0..1999 and 0..999. After a turn of the page they must be read again, as
// RotatePage and UnrotatePage do.
TFRect TfrmAdvPrintPrvwOSM::currentDrawingRect() const
{
    TFRect r;
    if (IsCADKind()) {
        r = fCADNav->Extents();
    } else if (fLEADViewer) {
        r.TopLeft = TFPoint{0, 0, 0};
        r.BottomRight = TFPoint{static_cast<double>(fLEADViewer->SizeX() - 1),
                                static_cast<double>(fLEADViewer->SizeY() - 1), 0};
    }
    r.TopLeft.Z = 0;
    r.BottomRight.Z = 0;
    return r;
}

// Makes the navigator's copy look like the drawing in the viewer: layout, layers, line weights and
// colour. Does nothing without a CAD viewer or a loaded image.
void TfrmAdvPrintPrvwOSM::showCADLikeViewer()
{
    auto* viewer = dynamic_cast<TQMRAdvDXFViewer*>(fSelectedViewer);
    if (!viewer)
        return;
    fCADNav->setRotation(0);
    cad::Drawing* image = fCADNav->Image();
    if (!image)
        return;
    if (viewer->QMRImage() && viewer->QMRImage()->Navigator())
        fCADLayout = viewer->QMRImage()->Navigator()->Layout();
    fCADNav->Navigator()->setLayout(fCADLayout);
    // Layers are matched by index. That works because PrepareCADDrawing loads the viewer's own
    // file, so both sides list the same layers in the same order.
    for (int i = 0; i < static_cast<int>(image->layers.size()); ++i)
        image->layers[i].visible = viewer->getLayerVisible(i);
    // A reference, so the navigator's stored options change and paintDrawing finds them later.
    // White with a black default colour suits the white page.
    cad::PaintOptions& o = fCADNav->Navigator()->DisplayOptions();
    o.lineWeights = viewer->DisplayWeighted();
    o.color = viewer->DisplayColor();
    o.background = 0xFFFFFF;
    o.defaultColor = 0x000000;
}

void TfrmAdvPrintPrvwOSM::FormShow()
{
    TfrmAdvPrintPrvwOS::FormShow();
    // PreviewPrep runs after the base has laid out the page, because the scale fit it may call for
    // uses the page size and the paint box's size.
    fNothingToPrint = !fOwnedDrawList->PreviewPrep();
    fCADNav->lower();
    pbCAD->raise();
    pbCAD->show();
    if (IsCADKind())
        showCADLikeViewer();
    // Set before the view is computed: for CAD drawings ViewRectForScale clamps the view to this
    // rectangle.
    pbCAD->setDrawingRect(currentDrawingRect());
    TFRect rect;
    CalcViewRect(rect, fPrintFactor);
    ApplyViewRect(rect);
}

// Finds the factor at which the extents just fill the page above the one-inch title block, using
// the direction that is tighter. A page 4800 pixels wide at 600 PPI is 8 inches; with xres 100 and
// fTOFactor 1 it holds 800 units at factor 1, so extents 3200 wide need factor 4. ViewRectForScale
// is the inverse and must keep the same formula.
double TfrmAdvPrintPrvwOSM::FitFactor(double MinX, double MinY, double MaxX, double MaxY)
{
    const double W = fPageWidth;
    const double Hu = fPageHeight - iPPIY;
    const double T = fTOFactor;
    const double cw = pbCAD->width();
    const double ch = pbCAD->height();
    const double xres = fOwnedDrawList->XRes();
    const double yres = fOwnedDrawList->YRes();
    // The extents are at least two inches of drawing each way, so a single
    // point or a takeoff along one line never divides by zero.
    const double w = std::max(MaxX - MinX, 2 * xres);
    const double h = std::max(MaxY - MinY, 2 * xres);
    if (IsCADKind()) {
        // The smaller ratio of box to extents marks the direction that runs out of room first;
        // here it is the width.
        if (std::fabs(cw / w) < std::fabs(ch / h))
            return w / (W * xres / iPPIX / T);
        return h / (Hu * yres / iPPIY / T);
    }
    // A raster takeoff lying on one horizontal line has no height to fit, so the width decides.
    if (!(std::fabs(cw / w) < std::fabs(ch / h)) && MaxY != MinY)
        return h / (Hu * yres / iPPIY / T);
    return w / (W * xres / iPPIX / T);
}

void TfrmAdvPrintPrvwOSM::CalcViewRect(TFRect& Rect, double Factor)
{
    ViewRectForScale(Rect, Factor, fCenterPoint.X, fCenterPoint.Y);
}

// Turns a factor and a centre into the part of the drawing that fills the page, shifted to stay
// within the drawing where it can. For CAD it also sets the paint box's scale and passes it on.
// The rectangle belongs to the drawing before ApplyViewRect turns it for CAD; for a raster page it
// refers to the page as it lies now.
void TfrmAdvPrintPrvwOSM::ViewRectForScale(TFRect& Rect, double Factor, double CenterX, double CenterY)
{
    Rect.TopLeft.Z = 0;
    Rect.BottomRight.Z = 0;
    const double W = fPageWidth;
    const double Hu = fPageHeight - iPPIY;
    const double T = fTOFactor;
    if (IsCADKind()) {
        const double xres = fOwnedDrawList->XRes();
        pbCAD->setScale(xres / iPPIX * Factor / T);
        // With 4800 pixels at 600 PPI, xres 100, factor 4 and fTOFactor 1, w is 3200. Around a
        // centre of 5000 that is 3400..6600, which a drawing spanning 0..6000 shifts to
        // 2800..6000.
        const double w = W * xres / iPPIX * Factor / T;
        const double h = Hu * xres / iPPIY * Factor / T;
        const TFRect& d = pbCAD->DrawingRect();
        double left = CenterX - w / 2;
        // CAD coordinates grow upwards, so the clamp starts from the bottom and returns the top.
        // The drawing's corners go through min and max because their order is not fixed.
        double bottom = CenterY - h / 2;
        const double right = ClampViewSpan(left, w, std::min(d.TopLeft.X, d.BottomRight.X),
                                           std::max(d.TopLeft.X, d.BottomRight.X));
        const double top = ClampViewSpan(bottom, h, std::min(d.TopLeft.Y, d.BottomRight.Y),
                                         std::max(d.TopLeft.Y, d.BottomRight.Y));
        Rect.TopLeft.X = left;
        Rect.TopLeft.Y = top;
        Rect.BottomRight.X = right;
        Rect.BottomRight.Y = bottom;
        SyncDrawScale();
        return;
    }
    if (!IsRasterKind() || !fLEADViewer)
        return;
    // The guard avoids a division by zero before the page has been laid out.
    fAspectRatio = W < 1 ? 1.0 : Hu / W;
    const double width = W * fLEADViewer->DpiX() / iPPIX * Factor / T;
    const int c = platform::TruncToInt(width);
    const int e = platform::TruncToInt(fAspectRatio * width);
    // Warns when the view would be more than five pages' worth of pixels both ways; the rectangle
    // is still computed. A 300 dpi scan on a 600 PPI printer with fTOFactor 1 gets there in width
    // above factor 10.
    if (c > 5 * W && e > 5 * fPageHeight && !fSuppressScaleMsg)
        Message(QStringLiteral("Invald Scale"), QStringLiteral("Selected scale is too small. Please select a larger scale."),
                mtWarning);
    double left = CenterX - (c / 2);
    // Raster rows grow downwards, so here the clamp starts from the top and returns the bottom.
    double top = CenterY - (e / 2);
    const double right = ClampViewSpan(left, c, 0, fLEADViewer->SizeX());
    const double bottom = ClampViewSpan(top, e, 0, fLEADViewer->SizeY());
    Rect.TopLeft.X = left;
    Rect.TopLeft.Y = top;
    Rect.BottomRight.X = right;
    Rect.BottomRight.Y = bottom;
}

// Turns the viewer's own bitmap and adds the angle to fRasterRotation, where 9000 is a quarter
// turn. Turning by -fRasterRotation therefore restores the page. Turn the page through this method
// alone, or the sum no longer matches the bitmap. Without an image nothing is turned or counted.
void TfrmAdvPrintPrvwOSM::turnRasterPage(int Angle)
{
    if (!fLEADViewer || !fLEADViewer->LEADImage())
        return;
    fLEADViewer->LEADImage()->RotateBitmap(Angle, 0xFFFFFF);
    fLEADViewer->LEADImage()->UpdateDrawingBitmap();
    fRasterRotation += Angle;
}

// Brings the drawing to the wanted rotation and hands the view to the paint box. The destination
// ends above the title block. RotatePage has often turned the drawing already; then the tests
// below find nothing left to do.
void TfrmAdvPrintPrvwOSM::ApplyViewRect(const TFRect& Rect)
{
    TRect dest{0, 0, pbCAD->width(), std::max(0, fTitleBlockRect.top() - 1)};
    TFRect r = Rect;
    if (IsCADKind()) {
        // DoRotation takes a relative angle, so the difference to the target is passed. This also
        // corrects a navigator that was reset to 0 by a change of orientation.
        if (Rotated() && fCADNav->Rotation() != 9000)
            fCADNav->DoRotation(9000 - fCADNav->Rotation());
        else if (!Rotated() && fCADNav->Rotation() != 0)
            fCADNav->DoRotation(-fCADNav->Rotation());
        pbCAD->setRotated(Rotated());
        // The rectangle was computed for the unturned drawing, and a quarter turn moves (x, y) to
        // (-y, x). Left 0, right 400, top 300, bottom 100 becomes left -300, right -100, top 400,
        // bottom 0. Centre and half sizes are taken first because r is overwritten.
        if (fCADNav->Rotation() == 9000) {
            const double cx = (r.TopLeft.X + r.BottomRight.X) / 2;
            const double cy = (r.TopLeft.Y + r.BottomRight.Y) / 2;
            const double hx = (r.BottomRight.X - r.TopLeft.X) / 2;
            const double hy = (r.TopLeft.Y - r.BottomRight.Y) / 2;
            r.TopLeft.X = -cy - hy;
            r.BottomRight.X = -cy + hy;
            r.TopLeft.Y = cx + hx;
            r.BottomRight.Y = cx - hx;
        }
    } else if (IsRasterKind()) {
        if (Rotated() && fRasterRotation == 0)
            turnRasterPage(-9000);
        else if (!Rotated() && fRasterRotation != 0)
            turnRasterPage(-fRasterRotation);
        pbCAD->setRotated(Rotated());
    }
    // The destination goes in before the source, the order that printing and its clean-up keep
    // too.
    pbCAD->setDestRect(dest);
    pbCAD->setSourceRect(r);
    pbCAD->update();
}

// Gives the draw list the zoom and origin of the current view. The origin is that of the source
// rectangle last given to the paint box. A scale of 0, as without a viewer, leaves the list alone
// and avoids dividing by zero; a scale of 50 gives a draw scale of 2.
void TfrmAdvPrintPrvwOSM::SyncDrawScale()
{
    double S = 0;
    if (IsCADKind())
        S = pbCAD->Scale();
    else if (fLEADViewer)
        S = fLEADViewer->Scale();
    if (S == 0)
        return;
    fOwnedDrawList->setDrawScale(100 / S);
    fOwnedDrawList->setOrgX(platform::RoundToInt(pbCAD->SourceRect().TopLeft.X));
    fOwnedDrawList->setOrgY(platform::RoundToInt(pbCAD->SourceRect().TopLeft.Y));
    fOwnedDrawList->setZoom(S);
}

void TfrmAdvPrintPrvwOSM::cmbScaleChange()
{
    const int before = fOldIndex;
    TfrmAdvPrintPrvwOS::cmbScaleChange();
    // When the index stayed the same, the CAD view is rebuilt here from the stored factor. While
    // busy this is left out.
    if (before == fOldIndex && IsCADKind() && !btnBusy) {
        TFRect rect;
        CalcViewRect(rect, fPrintFactor);
        ApplyViewRect(rect);
    }
    // The takeoff differs by its scale alone: the next painting maps what
    // the last one read of the cells.
    fOwnedDrawList->ReusePreviewReading();
}

// Turns the content a quarter. A CAD drawing keeps its centre, since ApplyViewRect turns the
// finished rectangle; a raster page is turned itself, so its centre has to move with it.
void TfrmAdvPrintPrvwOSM::RotatePage()
{
    fRotated = true;
    sbRotCCW->setChecked(true);
    pbCAD->setRotated(true);
    TFRect rect;
    if (IsCADKind()) {
        fCADNav->DoRotation(9000);
    } else {
        fUnrotatedCenter = fCenterPoint;
        // Read before the turn, which swaps the page's sides. On a page 2000 wide the centre (500,
        // 300) moves to (300, 1500).
        const double bitmapWidth = fLEADViewer ? fLEADViewer->SizeX() : 0;
        fCenterPoint = MakeRealPoint(fUnrotatedCenter.Y, bitmapWidth - fUnrotatedCenter.X);
        // Guards against a second turn of a page that is already turned.
        if (fRasterRotation == 0)
            turnRasterPage(-9000);
        pbCAD->setDrawingRect(currentDrawingRect());
    }
    CalcViewRect(rect, fPrintFactor);
    ApplyViewRect(rect);
}

// Undoes RotatePage. For a raster page it restores the centre saved there, so it must follow a
// RotatePage. The page is turned back before its bounds are read and the view is computed.
void TfrmAdvPrintPrvwOSM::UnrotatePage()
{
    fRotated = false;
    sbRotCW->setChecked(true);
    pbCAD->setRotated(false);
    TFRect rect;
    if (IsCADKind()) {
        fCADNav->DoRotation(-9000);
    } else {
        fCenterPoint = fUnrotatedCenter;
        if (fRasterRotation != 0)
            turnRasterPage(-fRasterRotation);
        pbCAD->setDrawingRect(currentDrawingRect());
    }
    CalcViewRect(rect, fPrintFactor);
    ApplyViewRect(rect);
}

void TfrmAdvPrintPrvwOSM::RedrawPage() { pbCAD->update(); }

// Draws the visible part of the drawing into the paint box's destination rectangle, for the screen
// and for print alike. The region starts at the source's top left and its size follows from the
// destination and the box's factor: 800 x 600 at factor 0.5 covers 1600 x 1200 units, so
// proportions are kept.
void TfrmAdvPrintPrvwOSM::paintDrawing(QPainter& Canvas)
{
    const TFRect& s = pbCAD->SourceRect();
    const TRect& d = pbCAD->DestRect();
    if (d.Width() <= 0 || d.Height() <= 0)
        return;
    if (IsCADKind()) {
        if (!fCADNav->Graphic())
            return;
        cad::Painter painter(*fCADNav->Graphic());
        // A copy, so switching off the background fill does not change the navigator's options.
        // The fill would cover what is already on the page.
        cad::PaintOptions o = fCADNav->Navigator()->DisplayOptions();
        o.fillBackground = false;
        // The region's height follows the destination's proportions.
        const double f = pbCAD->CnvFactor();
        const double top = s.TopLeft.Y;
        // Downwards on the page means a smaller Y in CAD coordinates. Without a usable factor the
        // source's own corner is taken.
        const double bottom = f > 0 ? top - d.Height() / f : s.BottomRight.Y;
        const double right = f > 0 ? s.TopLeft.X + d.Width() / f : s.BottomRight.X;
        Canvas.save();
        // Keeps CAD lines from running past the destination into the title block.
        Canvas.setClipRect(QRect(d.Left, d.Top, d.Width(), d.Height()));
        painter.paint(Canvas, fCADLayout, cad::Box::of(s.TopLeft.X, bottom, right, top),
                      QRectF(d.Left, d.Top, d.Width(), d.Height()), o);
        Canvas.restore();
        return;
    }
    if (!fLEADViewer || !fLEADViewer->LEADImage())
        return;
    const double f = pbCAD->CnvFactor();
    // Written this way it also stops on a factor that is not a number, before the divisions below.
    if (!(f > 0))
        return;
    // The source region that fills the destination at the box's factor.
    const TRect src{platform::RoundToInt(s.TopLeft.X), platform::RoundToInt(s.TopLeft.Y),
                    platform::RoundToInt(s.TopLeft.X + d.Width() / f),
                    platform::RoundToInt(s.TopLeft.Y + d.Height() / f)};
    fLEADViewer->LEADImage()->PaintDC(Canvas, src, d, d);
}

// Paints the page from the bottom layer up: white, drawing, takeoff, title block, legend, border.
// A later step covers an earlier one, so the order matters. While painting is inhibited the
// request is noted in fPaintRequired and nothing is drawn.
void TfrmAdvPrintPrvwOSM::PaintPage()
{
    if (fInhibitPainting) {
        fPaintRequired = true;
        return;
    }
    QPainter* canvas = pbCAD->Canvas();
    if (!canvas)
        return;
    // The page is white; the box has filled itself in its colour.
    if (pbCAD->Color() != 0xFFFFFF)
        canvas->fillRect(pbCAD->rect(), Qt::white);
    canvas->setFont(platform::FontToQFont(fPrintFont));
    const bool drawing = sbDrawing->isChecked() && sbDrawing->isEnabled();
    if (drawing)
        paintDrawing(*canvas);
    if (sbTakeoff->isChecked()) {
        // The canvas is valid during this paint event alone, so the list gets it for one call and
        // is then cleared.
        fOwnedDrawList->SetDrawCanvas(canvas);
        fOwnedDrawList->NewPreview(fRotated);
        fOwnedDrawList->SetDrawCanvas(nullptr);
    }
    // A copy is passed, so the stored layout cannot be changed by the call; the legend rectangle
    // below is treated the same way.
    QRect title = fTitleBlockRect;
    fOwnedDrawList->PrintTitleBlock(canvas, title, platform::ScreenPixelsPerInch() / 24, fPrintScale);
    if (sbStyles->isEnabled() && sbStyles->isChecked()) {
        QRect styles = fStyleRect;
        fOwnedDrawList->PrintStyles(canvas, styles, !drawing && !sbTakeoff->isChecked());
    }
    if (sbBorder->isChecked()) {
        canvas->save();
        canvas->setPen(QPen(Qt::black, 1));
        canvas->setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn on the pixel past the width and height, so without the -1
        // the right and bottom lines would fall outside the box.
        canvas->drawRect(pbCAD->rect().adjusted(0, 0, -1, -1));
        canvas->restore();
    }
}

// Shrinks View to the proportions of the source, centres it and makes it the paint box's
// destination. From then on the point handlers map takeoff points to the printed page, so this
// also matters when DC is null or the drawing is switched off. DoPrint's clean-up puts the
// preview's rectangles back.
void TfrmAdvPrintPrvwOSM::PrintDrawingOnPage(QPainter* DC, int, int, double, double, bool, double&, double&,
                                            QRect& View)
{
    const TFRect& src = pbCAD->SourceRect();
    const double sw = std::fabs(src.BottomRight.X - src.TopLeft.X);
    const double sh = std::fabs(src.BottomRight.Y - src.TopLeft.Y);
    if (sw > 0 && View.width() > 0) {
        // Rounding to three decimals treats nearly equal proportions as equal, and View is then
        // left whole.
        const double s = std::round(sh * 1000 / sw) / 1000;
        const double v = std::round(static_cast<double>(View.height()) * 1000 / View.width()) / 1000;
        // The source is taller than the view. For 2000 x 3000 in 1000 x 1200, s is 1.5 and v is
        // 1.2, so the width becomes 1200 / 1.5 = 800 and the left edge 100.
        if (s > v && s > 0) {
            const int g = platform::RoundToInt(View.height() / s);
            const int left = (View.width() - g) / 2;
            // setLeft keeps the right edge and so changes the width; the width has to be set after
            // it.
            View.setLeft(left);
            View.setWidth(g);
        } else if (s < v) {
            // The source is flatter than the view. For 3000 x 1500 in 1000 x 800 the height
            // becomes 1000 * 0.5 = 500 and the top edge 150.
            const int g = platform::RoundToInt(View.width() * s);
            const int top = (View.height() - g) / 2;
            View.setTop(top);
            View.setHeight(g);
        }
    }
    fPreviewDestRect = pbCAD->DestRect();
    // Left plus width, because QRect's right() is one less than that.
    pbCAD->setDestRect(TRect{View.left(), View.top(), View.left() + View.width(), View.top() + View.height()});
    pbCAD->setSourceRect(pbCAD->SourceRect());
    if (DC && sbDrawing->isChecked() && sbDrawing->isEnabled())
        paintDrawing(*DC);
    fOwnedDrawList->setSourceRect(pbCAD->SourceRect());
}

// Prints to the printer or to a file through the draw list, which calls PrintDrawingOnPage. Busy
// blocks a second print and closing, and painting is held back because the paint box's rectangles
// describe the printed page meanwhile.
void TfrmAdvPrintPrvwOSM::DoPrint(bool ToFile, const QString& FileName)
{
    if (btnBusy)
        return;
    btnBusy = true;
    const int cursor = platform::ScreenCursor();
    platform::setScreenCursor(platform::crHourGlass);
    fInhibitPainting = true;
    fPaintRequired = false;
    const TRect dest = pbCAD->DestRect();
    // The destructor restores the preview on each way out, a failed print included. It is declared
    // before the work starts so that nothing can be skipped.
    struct Finally {
        TfrmAdvPrintPrvwOSM& f;
        TRect dest;
        int cursor;
        ~Finally()
        {
            f.pbCAD->setDestRect(dest);
            f.pbCAD->setSourceRect(f.pbCAD->OriginalSourceRect());
            f.fOwnedDrawList->setSourceRect(TFRect{});
            f.fOwnedDrawList->setPrintPrinter(nullptr);
            // Forgetting the old index makes the current entry count as a new choice. Painting and
            // busy are released before cmbScaleChange, which would otherwise run in the blocked
            // state. The qualified call leaves out this class's own override.
            f.fOldIndex = -1;
            f.fInhibitPainting = false;
            f.btnBusy = false;
            f.TfrmAdvPrintPrvwOS::cmbScaleChange();
            f.pbCAD->update();
            platform::setScreenCursor(cursor);
        }
    } finally{*this, dest, cursor};
    TQMRAdvDrawListN& dl = *fOwnedDrawList;
    dl.setPrintBorders(sbBorder->isChecked());
    dl.setPrintDrawing(sbDrawing->isChecked());
    dl.setPrintTakeoff(sbTakeoff->isChecked());
    dl.setPrintMeasure(sbMeasurements->isChecked());
    dl.setPrintLandscape(!fPortrait);
    dl.setPrintStyle_2nd(fPrintStyle_2nd);
    dl.setPrintStyleLegend(sbStyles->isEnabled() && sbStyles->isChecked());
    dl.setPrintMarkup(true);
    if (ToFile) {
        // The file gets the preview's page.
        const TQRDeviceCaps caps = PageCaps();
        // Device pixels over pixels per inch give inches: 5100 at 600 is 8.5.
        dl.setExportPaperSize(static_cast<double>(caps.PhysicalWidth) / caps.PPIX,
                              static_cast<double>(caps.PhysicalHeight) / caps.PPIY);
        dl.setExportPPI(caps.PPIX);
    }
    // Pages go to the printer as Print Setup left it.
    dl.setPrintPrinter(ToFile ? nullptr : fPrinter->Device());
    try {
        dl.NewPrint(fRotated, platform::RoundToInt(pbCAD->SourceRect().TopLeft.X),
                    platform::RoundToInt(pbCAD->SourceRect().TopLeft.Y), fPrintScale, fPrintFactor, ToFile, FileName,
                    fPrinter->Index());
    } catch (const std::exception& e) {
        Message(ToFile ? QStringLiteral("Print to file") : QStringLiteral("Print"), QString::fromUtf8(e.what()),
                mtError);
    }
}

void TfrmAdvPrintPrvwOSM::sbPort_LandClick()
{
    // The click has already toggled the button, so it is set back to match the orientation, where
    // checked means landscape.
    if (btnBusy) {
        sbPort_Land->setChecked(!fPortrait);
        return;
    }
    // The CAD copy goes back to 0 before the new layout; ApplyViewRect turns it again when the
    // page is rotated.
    if (IsCADKind())
        fCADNav->setRotation(0);
    else if (fLEADViewer)
        fLEADViewer->update();
    TfrmAdvPrintPrvwOS::sbPort_LandClick();
}

void TfrmAdvPrintPrvwOSM::sbFontClick()
{
    // The base runs first and may change fPrintFont; viewer and paint box then get the resulting
    // font.
    TfrmAdvPrintPrvwOS::sbFontClick();
    if (fLEADViewer)
        fLEADViewer->setFont(platform::FontToQFont(fPrintFont));
    pbCAD->setFont(platform::FontToQFont(fPrintFont));
    RedrawPage();
}

void TfrmAdvPrintPrvwOSM::sbHelpClick() { HelpClick(QApplication::keyboardModifiers() & Qt::AltModifier); }

QString TfrmAdvPrintPrvwOSM::SizeInformation() const
{
    const platform::ScreenMetrics m = platform::CurrentScreenMetrics();
    const TQRDeviceCaps caps = PageCaps();
    const QString nl = QStringLiteral("\r\n");
    const auto n = [](int v) { return QString::number(v); };
    return QStringLiteral("Screen.Height: ") + n(m.Height) + nl + QStringLiteral("Max Height: ")
           + n(platform::RoundToInt(0.95 * m.Height)) + nl + QStringLiteral("Screen PPI: ") + n(m.PixelsPerInch) + nl
           + QStringLiteral("Design Screen PPI: ") + n(96) + nl + QStringLiteral("DeltaX: ")
           + n(width() - pnlPage->width()) + nl + QStringLiteral("DeltaY: ") + n(height() - pnlPage->height()) + nl
           + QStringLiteral("PPIX: ") + n(caps.PPIX) + nl + QStringLiteral("PPIY: ") + n(caps.PPIY) + nl
           + QStringLiteral("ScrnToPrnt : ")
           + platform::FloatToStrFixed(fScrnToPrnt, 2, platform::FormatSettings::Display()) + nl
           + QStringLiteral("PageSizeX : ") + n(caps.PhysicalWidth) + nl + QStringLiteral("PageSizeY: ")
           + n(caps.PhysicalHeight) + nl + QStringLiteral("Height: ") + n(height()) + nl + QStringLiteral("Width: ")
           + n(width());
}

// With Alt held it shows the screen, page and window sizes in place of the help topic.
void TfrmAdvPrintPrvwOSM::HelpClick(bool AltHeld)
{
    if (!AltHeld) {
        platform::ShowHelpContext(fHelpFile, fHelpContext);
        return;
    }
    Message(QStringLiteral("Size Information"), SizeInformation(), mtInformation);
}

// The busy test comes first, so a refused close leaves the raster page turned as the preview shows
// it. Otherwise the page is turned back before the dialog ends and the takeoff window uses it
// again; the destructor covers a preview destroyed without passing here.
void TfrmAdvPrintPrvwOSM::done(int r)
{
    if (btnBusy)
        return;
    // The raster page belongs to the takeoff window's viewer.
    if (fRotated && IsRasterKind() && fRasterRotation != 0)
        turnRasterPage(-fRasterRotation);
    fRotated = false;
    TfrmAdvPrintPrvwOS::done(r);
}
