// The on-screen digitizer-interface components and the multi-drawing one.
#include "takeoff_windows/digitizer_osm.h"

#include "drawing_management/shell_open.h"
#include "foundation/shortcut_editor.h"
#include "foundation/standard_tables.h"
#include "platform/cad/cad_loader.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/setup_dialog.h"
#include "takeoff_windows/setup_dialog_component.h"
#include "takeoff_windows/print_preview.h"

#include <QWidget>

// Puts a digitizer component in front of an on-screen takeoff window. Property and call wrappers
// look the window up in fFrmDigCtrl, forward to it, and answer with a neutral value or do nothing
// when it is absent or of another type. Three class levels build on one another: the first
// forwards to the window, the second refuses takeoffs without a usable drawing, and the third
// creates and deletes the multi-drawing window. Setting a cell drives the draw list first and the
// window after it. Setup runs as nested levels, each calling the one below from inside its own.
QString NearestStandardScaleName(int Units, double Factor)
{
    QString name;
    int index = -1;
    FindStandardScale(Units, name, Factor, index);
    // A negative index after the lookup means that no table entry matched; whatever name holds is
    // then ignored.
    return index < 0 ? NonstandardScaleName() : name;
}

// ---------------------------------------------------------------------------
// On-screen component
// ---------------------------------------------------------------------------

TQMRAdvCustomDigitizer_InterfaceOnScreen::TQMRAdvCustomDigitizer_InterfaceOnScreen(QObject* owner)
    : TQMRAdvCustomDigitizerInterfaceVB(owner)
{
}

// The cast is made afresh on each call, so a window replaced through setFrmDigCtrl counts at once.
// The result is null both when there is no window and when the window is not an on-screen one, so
// callers must test it.
TfrmAdvOSTakeoff_Base* TQMRAdvCustomDigitizer_InterfaceOnScreen::osWindow() const
{
    return dynamic_cast<TfrmAdvOSTakeoff_Base*>(fFrmDigCtrl.data());
}

bool TQMRAdvCustomDigitizer_InterfaceOnScreen::AlwaysSaveChanges() const
{
    return osWindow() && osWindow()->AlwaysSaveChanges();
}
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setAlwaysSaveChanges(bool v)
{
    // The setters here drop the value when there is no window; nothing is kept to be applied to a
    // window set later.
    if (auto* w = osWindow())
        w->setAlwaysSaveChanges(v);
}
QString TQMRAdvCustomDigitizer_InterfaceOnScreen::DefaultDrawingFilePath() const
{
    return osWindow() ? osWindow()->DefaultDrawingFilePath() : QString();
}
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setDefaultDrawingFilePath(const QString& v)
{
    if (auto* w = osWindow())
        w->setDefaultDrawingFilePath(v);
}
// Falls back to 200 without a window, not to 0 like the other numeric properties.
int TQMRAdvCustomDigitizer_InterfaceOnScreen::DPI() const { return osWindow() ? osWindow()->DPI() : 200; }
QString TQMRAdvCustomDigitizer_InterfaceOnScreen::DrawingFilePath() const
{
    return osWindow() ? osWindow()->DrawingFilePath() : QString();
}
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setDrawingFilePath(const QString& v)
{
    if (auto* w = osWindow())
        w->setDrawingFilePath(v);
}
// Null has two causes: no window, or a window whose list is not of the on-screen type. The OSM
// levels test the pointer before each use.
TQMRDrawingListOS* TQMRAdvCustomDigitizer_InterfaceOnScreen::DrawingList() const
{
    return osWindow() ? dynamic_cast<TQMRDrawingListOS*>(osWindow()->DrawingList()) : nullptr;
}
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::DrawingLoaded() const
{
    return osWindow() && osWindow()->DrawingLoaded();
}
QString TQMRAdvCustomDigitizer_InterfaceOnScreen::FileName() const
{
    return osWindow() ? osWindow()->FileName() : QString();
}
double TQMRAdvCustomDigitizer_InterfaceOnScreen::OrgX() const { return osWindow() ? osWindow()->OrgX() : 0; }
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setOrgX(double v)
{
    if (auto* w = osWindow())
        w->setOrgX(v);
}
double TQMRAdvCustomDigitizer_InterfaceOnScreen::OrgY() const { return osWindow() ? osWindow()->OrgY() : 0; }
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setOrgY(double v)
{
    if (auto* w = osWindow())
        w->setOrgY(v);
}
int TQMRAdvCustomDigitizer_InterfaceOnScreen::Page() const { return osWindow() ? osWindow()->PageNo() : 0; }
int TQMRAdvCustomDigitizer_InterfaceOnScreen::Rotation() const { return osWindow() ? osWindow()->Rotation() : 0; }
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setRotation(int v)
{
    if (auto* w = osWindow())
        w->setRotation(v);
}
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::ScalePrompt() const
{
    return osWindow() && osWindow()->ScalePrompt();
}
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::ShowClosePrompt() const
{
    return osWindow() && osWindow()->ShowClosePrompt();
}
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setShowClosePrompt(bool v)
{
    if (auto* w = osWindow())
        w->setShowClosePrompt(v);
}
int TQMRAdvCustomDigitizer_InterfaceOnScreen::SnapAngle() const { return osWindow() ? osWindow()->SnapAngle() : 0; }
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setSnapAngle(int v)
{
    if (auto* w = osWindow())
        w->setSnapAngle(v);
}
int TQMRAdvCustomDigitizer_InterfaceOnScreen::SnapGrid() const { return osWindow() ? osWindow()->SnapGrid() : 0; }
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setSnapGrid(int v)
{
    if (auto* w = osWindow())
        w->setSnapGrid(v);
}
// Gives 0 without a window, so a caller must not divide by it untested.
double TQMRAdvCustomDigitizer_InterfaceOnScreen::Zoom() const { return osWindow() ? osWindow()->Zoom() : 0; }
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setZoom(double v)
{
    if (auto* w = osWindow())
        w->setZoom(v);
}
TPoint TQMRAdvCustomDigitizer_InterfaceOnScreen::ZoomOrigin() const
{
    return osWindow() ? osWindow()->ZoomOrigin() : TPoint{};
}
void TQMRAdvCustomDigitizer_InterfaceOnScreen::setZoomOrigin(const TPoint& v)
{
    if (auto* w = osWindow())
        w->setZoomOrigin(v);
}

// The CADScaling() property goes through this virtual method, so an override changes what the
// property reports too.
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::GetCADScaling() { return osWindow() && osWindow()->CADScaling(); }

// Loads the page, brings the view to full size and then hands over to the window's StartFunction
// for acceptance. The result is true only if loading worked and the window was either told to skip
// acceptance or ended with 1; any other answer counts as declined.
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_OpenDrawingFile(const QString& sFileName, int iPage,
                                                                        bool ARotateDeskew)
{
    // The destructor sets the default cursor on every way out, including a failed load and an
    // exception. It is declared before the first return so that no path misses it.
    struct CursorBack {
        ~CursorBack() { platform::setScreenCursor(platform::crDefault); }
    } cursorBack;
    auto* w = osWindow();
    // The window is tested first, so the load is never tried through a null pointer.
    if (!w || !w->LoadDrawingFile(sFileName, iPage, true))
        return false;
    w->doRestoretoFullSize();
    // With acceptance suppressed a loaded drawing is already a success. StartFunction is then not
    // run, so ARotateDeskew has no effect.
    if (w->SuppressAcceptDrawing())
        return true;
    const QString prefix = fCaption.isEmpty() ? QStringLiteral("Digitizer Control ") : fCaption;
    // Both branches wait for the same answer, 1; they differ in the title and in the mode,
    // rotate/deskew or no takeoff function.
    if (ARotateDeskew)
        return w->StartFunction(prefix + QStringLiteral(" (Rotate/Deskew Drawing)"), taRotateDeskew) == 1;
    return w->StartFunction(prefix + QStringLiteral(" (Open Drawing)"), taNone) == 1;
}

// Stores the factor in the draw list, then brings the window's label and adjusted factor into line
// with it. Without a draw list nothing changes, the window included, so the two cannot drift apart
// here.
void TQMRAdvCustomDigitizer_InterfaceOnScreen::SetFactor(double Value)
{
    auto* dl = drawList();
    if (!dl)
        return;
    dl->setFactor(Value);
    if (auto* w = osWindow()) {
        w->Label3->setText(platform::FloatToStrFixedPrecision(Value, 10, 2, platform::FormatSettings::Display()));
        // The adjustment uses the units the draw list has at this moment, so units belonging to a
        // new factor must be set before the factor.
        w->setAdjFactor(adjusted(Value, dl->Units()));
    }
}

// Makes Value the current cell. The base class passes it on before the window is asked to follow,
// because the window reads the selection that the draw list has just made. The value "**", which
// Digitize_Scale_N uses while setting a scale, is stored like any cell but does not trigger a
// change of drawing.
void TQMRAdvCustomDigitizer_InterfaceOnScreen::SetSRC(const QString& Value)
{
    // Load messages are switched on again before the cell changes, since that change may load
    // another drawing and a failure should be reported.
    if (auto* w = osWindow())
        w->setSuppressLoadMessages(false);
    fSRC = Value;
    TQMRAdvCustomDigitizerInterfaceVB::SetSRC(Value);
    // A cell of another drawing brings that drawing on screen (the draw
    // list selects the drawing but raises no event of its own).
    if (auto* w = dynamic_cast<TfrmAdvOSTakeoffMulti*>(fFrmDigCtrl.data()); w && Value != QLatin1String("**"))
        w->DrawListChangeDrawingFile();
}

// True means that a window of the on-screen type is attached; it says nothing about a drawing
// being loaded.
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_Test() { return osWindow() != nullptr; }

TQMRAdvStyleSet* TQMRAdvCustomDigitizer_InterfaceOnScreen::GetStyleSetControl()
{
    // Reads fFrmDigCtrl directly instead of osWindow(), so a window that is not an on-screen one
    // also delivers its style set.
    return fFrmDigCtrl ? fFrmDigCtrl->StyleSetControl() : nullptr;
}

void TQMRAdvCustomDigitizer_InterfaceOnScreen::Append(const QString& buffer, bool AppendCell)
{
    // AppendCell decides the cell reference passed along: the draw list's current cell when true,
    // an empty string when false.
    if (auto* dl = drawList())
        dl->Append(buffer, AppendCell ? dl->SRC() : QString());
}

void TQMRAdvCustomDigitizer_InterfaceOnScreen::LoadW(const QString& buffer)
{
    if (auto* dl = drawList())
        dl->LoadW(buffer);
}

QString TQMRAdvCustomDigitizer_InterfaceOnScreen::compressDrawing()
{
    auto* dl = drawList();
    return dl ? dl->compressDrawing() : QString();
}

// Also resets the window's file update type, so getDrawingListItemChange() answers false until the
// window records another change.
void TQMRAdvCustomDigitizer_InterfaceOnScreen::Clear()
{
    TQMRAdvCustomDigitizerInterfaceVB::Clear();
    if (auto* w = osWindow())
        w->setDwgFileUpdateType(0);
}

// Throws on every call and never returns a value, as the [[noreturn]] in the declaration promises.
// Callers must use Digitize_Scale_N.
int TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_Scale()
{
    throw eInvalidCall(QStringLiteral("Entry Digitize_Scale has been replaced by Digitize_Scale_N"));
}

void TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_DrawingInfo()
{
    if (auto* w = osWindow())
        w->DrawingInfo();
}

// OldType is handed to the window by reference; without a window it keeps the caller's value and
// the answer is false.
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::IsSameDrawingType(int& OldType)
{
    return osWindow() && osWindow()->IsSameDrawingType(OldType);
}

int TQMRAdvCustomDigitizer_InterfaceOnScreen::IsAlreadyOpened(const QString& sFileName, int iPage)
{
    return osWindow() ? osWindow()->IsAlreadyOpened(sFileName, iPage) : -1;
}

// An empty name and the "(None)" placeholder are ignored, so the window keeps the file information
// it has. Digitize_Scale_N relies on this when it puts the file back and none was open.
void TQMRAdvCustomDigitizer_InterfaceOnScreen::SetFileNamePaged(const QString& sFileName, int iPage)
{
    if (sFileName.isEmpty() || sFileName == QLatin1String("(None)"))
        return;
    if (auto* w = osWindow())
        w->setFileInfo(sFileName, iPage);
}

QString TQMRAdvCustomDigitizer_InterfaceOnScreen::getFileNameExt(const QString& SRC)
{
    return osWindow() ? osWindow()->extFileName(SRC) : QString();
}
QString TQMRAdvCustomDigitizer_InterfaceOnScreen::getFullDrawingName(const QString& SRC)
{
    return osWindow() ? osWindow()->getFullDrawingName(SRC) : QString();
}
QString TQMRAdvCustomDigitizer_InterfaceOnScreen::getDrawing_Page(int iDwg)
{
    return osWindow() ? osWindow()->getDrawing_Page(iDwg) : QString();
}
// Without a window the three output arguments are left untouched, and no result tells the caller
// so. Initialize them before the call.
void TQMRAdvCustomDigitizer_InterfaceOnScreen::getFileInfo(const QString& SRC, QString& PrintFileName, int& Page,
                                                           int& Rotation)
{
    if (auto* w = osWindow())
        w->getFileInfo(SRC, PrintFileName, Page, Rotation);
}
// As with getFileInfo, the output arguments keep their old values when there is no window.
void TQMRAdvCustomDigitizer_InterfaceOnScreen::get_ScaleInfo(const QString& SRC, QString& Scale, int& Units,
                                                             double& Factor, bool& NewCell)
{
    if (auto* w = osWindow())
        w->get_ScaleInfo(SRC, Scale, Units, Factor, NewCell);
}
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::getDrawingListItemChange()
{
    // Any update type above 0 counts as a change; Clear() sets it back to 0.
    return osWindow() && osWindow()->DwgFileUpdateType() > 0;
}
int TQMRAdvCustomDigitizer_InterfaceOnScreen::BrowseDrawingFile(QString& sFileName, int& iPage, bool SingleDrawing,
                                                                bool DrawingManager)
{
    return osWindow() ? osWindow()->BrowseDrawingFile(sFileName, iPage, SingleDrawing, DrawingManager) : 0;
}
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::ReplaceDrawing() { return osWindow() && osWindow()->DoReplaceDrawing(); }
bool TQMRAdvCustomDigitizer_InterfaceOnScreen::IsNewCell(const QString& SRC)
{
    return osWindow() && osWindow()->IsNewCell(SRC);
}

// ---------------------------------------------------------------------------
// OSM base
// ---------------------------------------------------------------------------

TQMRAdvDigitizer_InterfaceOSM_Base::TQMRAdvDigitizer_InterfaceOSM_Base(QObject* owner)
    : TQMRAdvCustomDigitizer_InterfaceOnScreen(owner)
{
}

// Answers -1 when there is no drawing list, which keeps that case apart from a list with 0 paths.
int TQMRAdvDigitizer_InterfaceOSM_Base::PathCount() const
{
    auto* l = DrawingList();
    return l ? l->PathCount() : -1;
}
QString TQMRAdvDigitizer_InterfaceOSM_Base::PathData() const
{
    auto* l = DrawingList();
    return l ? l->PathData() : QString();
}
void TQMRAdvDigitizer_InterfaceOSM_Base::setPathData(const QString& v)
{
    if (auto* l = DrawingList())
        l->setPathData(v);
}
QString TQMRAdvDigitizer_InterfaceOSM_Base::DrawingScale() const
{
    return osWindow() ? osWindow()->DrawingScale() : QString();
}
bool TQMRAdvDigitizer_InterfaceOSM_Base::UseAutoScale() const { return osWindow() && osWindow()->UseAutoScale(); }

// Decides whether a takeoff call is passed on. A loaded drawing settles it at once; otherwise only
// a file name recognized as DWG or DWF lets the call through. With no window, or with an unloaded
// drawing of another format, the answer is false and the takeoff methods return 2.
bool TQMRAdvDigitizer_InterfaceOSM_Base::TakeoffRuns() const
{
    if (DrawingLoaded())
        return true;
    // A drawing in a format this platform cannot read (DWG, DWF) is not
    // simply missing: the takeoff goes on to open it, which names the
    // format, and answers "not possible" (3).
    TfrmAdvOSTakeoff_Base* w = osWindow();
    if (!w)
        return false;
    const cad::CadFormat f = cad::formatOf(w->FileName());
    return f == cad::CadFormat::Dwg || f == cad::CadFormat::Dwf;
}

// The four takeoff methods share this guard. The base class measures only when TakeoffRuns()
// agrees; on 2 the output argument has not been written, so the caller must check the result
// before using it.
int TQMRAdvDigitizer_InterfaceOSM_Base::Digitize_Count(double& nCount)
{
    return TakeoffRuns() ? TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_Count(nCount) : 2;
}
int TQMRAdvDigitizer_InterfaceOSM_Base::Digitize_SecLength(double& nLength)
{
    return TakeoffRuns() ? TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_SecLength(nLength) : 2;
}
int TQMRAdvDigitizer_InterfaceOSM_Base::Digitize_ContLength(double& nLength)
{
    return TakeoffRuns() ? TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_ContLength(nLength) : 2;
}
int TQMRAdvDigitizer_InterfaceOSM_Base::Digitize_Area(double& nArea)
{
    return TakeoffRuns() ? TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_Area(nArea) : 2;
}

void TQMRAdvDigitizer_InterfaceOSM_Base::InitDrawingData()
{
    if (auto* w = osWindow())
        w->InitDrawingData();
}

// Picks the reader by format version: Ver 3 and higher go to LoadDrawingInfo_V3, Ver 2 and lower
// to the older reader. Without a drawing list the text is dropped silently.
void TQMRAdvDigitizer_InterfaceOSM_Base::LoadDrawingInfo(const QString& DrawingInfo, int Ver)
{
    auto* l = DrawingList();
    if (!l)
        return;
    if (Ver > 2)
        l->LoadDrawingInfo_V3(DrawingInfo);
    else
        l->LoadDrawingInfo(DrawingInfo);
}

void TQMRAdvDigitizer_InterfaceOSM_Base::LoadPathInfo(const QString& DrawingInfo) { setPathData(DrawingInfo); }

// Lets the host show the title dialog through OnExecuteTitleDialog. The result starts at 0, so
// with no handler, or with one that leaves it alone, the answer is false and PrintFromTakeoff
// prints nothing.
bool TQMRAdvDigitizer_InterfaceOSM_Base::PrintTitleDialog()
{
    int result = 0;
    if (OnExecuteTitleDialog)
        OnExecuteTitleDialog(result, this);
    return result == 1;
}

// ---------------------------------------------------------------------------
// OSM
// ---------------------------------------------------------------------------

TQMRAdvDigitizer_InterfaceOSM::TQMRAdvDigitizer_InterfaceOSM(QObject* owner) : TQMRAdvDigitizer_InterfaceOSM_Base(owner)
{
    // The window gets no parent, so no parent widget deletes it; the destructor of this class
    // does.
    auto* window = new TfrmAdvOSTakeoffMulti(nullptr);
    // The callback captures this, so the window must not outlive the component.
    window->OnPrintFromTakeoff = [this] { PrintFromTakeoff(); };
    setFrmDigCtrl(window);
}

TQMRAdvDigitizer_InterfaceOSM::~TQMRAdvDigitizer_InterfaceOSM()
{
    // The preview first: it borrows the window's viewers.
    PrintTerminate();
    // The pointer is saved because the next call clears the member. The window is detached before
    // it is deleted, so the base class is not left holding a freed window while its own destructor
    // runs. Deleting a null pointer does nothing.
    TfrmAdvDigCtrl_VB* w = fFrmDigCtrl.data();
    setFrmDigCtrl(nullptr);
    delete w;
}

// Narrower than osWindow(): an on-screen window that is not the multi-drawing one gives null here.
TfrmAdvOSTakeoffMulti* TQMRAdvDigitizer_InterfaceOSM::Window() const
{
    return dynamic_cast<TfrmAdvOSTakeoffMulti*>(fFrmDigCtrl.data());
}

int TQMRAdvDigitizer_InterfaceOSM::CreationVersion() const
{
    auto* dl = drawList();
    return dl ? dl->CreationVersion() : 0;
}
void TQMRAdvDigitizer_InterfaceOSM::setCreationVersion(int v)
{
    if (auto* dl = drawList())
        dl->setCreationVersion(v);
}
bool TQMRAdvDigitizer_InterfaceOSM::EnableScrollbars() const { return Window() && Window()->EnableScrollBars(); }
int TQMRAdvDigitizer_InterfaceOSM::FileType() const { return Window() ? Window()->File_Type() : pqft_Unknown; }
bool TQMRAdvDigitizer_InterfaceOSM::HideEmptyLayers() const { return Window() && Window()->HideEmptyLayers(); }
void TQMRAdvDigitizer_InterfaceOSM::setHideEmptyLayers(bool v)
{
    if (auto* w = Window())
        w->setHideEmptyLayers(v);
}
TdlgShellOpenAdv* TQMRAdvDigitizer_InterfaceOSM::OpenDialog() const { return Window() ? Window()->OpenDialog() : nullptr; }
void TQMRAdvDigitizer_InterfaceOSM::setOpenDialog(TdlgShellOpenAdv* v)
{
    if (auto* w = Window())
        w->setOpenDialog(v);
}
// Although const, this getter can change the window, because the first read may restore its
// settings. PrintInitiate makes the same check, so whichever comes first does the restoring.
// UseVector() reads the window without it.
bool TQMRAdvDigitizer_InterfaceOSM::UseAcrobat() const
{
    auto* w = Window();
    if (!w)
        return false;
    // Only a first read restores: later reads keep what was set since.
    if (!w->HaveRestored())
        w->RestoreSettings();
    return w->UseAcrobat();
}
bool TQMRAdvDigitizer_InterfaceOSM::UseVector() const { return Window() && Window()->UseVector(); }

QString TQMRAdvDigitizer_InterfaceOSM::getDrawingInfo(int DrawingNo)
{
    auto* l = DrawingList();
    return l ? l->getDrawingInfo(DrawingNo) : QString();
}
void TQMRAdvDigitizer_InterfaceOSM::setDrawingInfo(int DrawingNo, const QString& Value)
{
    if (auto* l = DrawingList())
        l->setDrawingInfo(DrawingNo, Value);
}

// Runs the window's scale function on the "**" cell and returns its result, or 3 when no window is
// attached. iUnits goes in as the starting unit. All four output arguments are written only when
// the result is 1, so a cancelled call leaves the caller's values as they were.
int TQMRAdvDigitizer_InterfaceOSM::Digitize_Scale_N(int& iUnits, QString& sScale, double& nFactor, double& nSkew)
{
    if (!Digitize_Test())
        return 3;
    auto* w = Window();
    // File and page are read before the cell changes, as the window may report something else
    // afterwards; SetFileNamePaged puts them back below.
    const QString file = w->FileName();
    const int page = w->PageNo();
    setSRC(QStringLiteral("**"));
    auto* dl = w->QMRDrawListOS1;
    // A negative index means no drawing is selected, so there are no view settings to take over.
    // Otherwise zoom, colors, line thickness and background are carried to the draw list, so that
    // the scale is set on the same view.
    if (dl->DrawingIndex() >= 0) {
        auto* list = dl->DrawingListOS();
        dl->setZoom(list->Zoom());
        dl->setShowColors(list->ShowColors());
        dl->setShowThickLines(list->ShowThickLines());
        dl->setWhiteBackground(list->WhiteBackground());
    }
    dl->setUnits(iUnits);
    SetFileNamePaged(file, page);
    // Hints follow the owner only when it is a widget; for another owner, or none, the cast gives
    // null and the window keeps its setting.
    if (auto* ownerWidget = qobject_cast<QWidget*>(parent()))
        w->setProperty("ShowHint", ownerWidget->property("ShowHint"));
    // Both shortcuts are emptied while the scale function runs, so these keys cannot delete a
    // point or close an area then. The old sequences are saved first, because they can only be put
    // back from here.
    const QKeySequence deleteLast = w->actDeleteLast->shortcut();
    const QKeySequence closeArea = w->actCloseArea_EndLine->shortcut();
    w->actDeleteLast->setShortcut(QKeySequence());
    w->actCloseArea_EndLine->setShortcut(QKeySequence());
    // The result stays at 3, not possible, until StartFunction has returned a value.
    int result = 3;
    try {
        const QString prefix = fCaption.isEmpty() ? QStringLiteral("Digitizer Control ") : fCaption;
        result = w->StartFunction(prefix + QStringLiteral("(Scale)"), taScale);
    } catch (...) {
        // An exception must not leave the window without its two shortcuts, so they are restored
        // here as well as on the normal path, and the exception travels on.
        w->actDeleteLast->setShortcut(deleteLast);
        w->actCloseArea_EndLine->setShortcut(closeArea);
        throw;
    }
    w->actDeleteLast->setShortcut(deleteLast);
    w->actCloseArea_EndLine->setShortcut(closeArea);
    if (result == 1) {
        nFactor = Factor();
        nSkew = w->Skew();
        // The units are taken from the window before the name is looked up, since the lookup uses
        // their table. If the caller passed 1 and the window ends with 2, the factor is matched
        // against table 2.
        iUnits = w->Units();
        sScale = NearestStandardScaleName(iUnits, nFactor);
    }
    return result;
}

void TQMRAdvDigitizer_InterfaceOSM::AddSelectedCell(const QString& sRowCol)
{
    if (auto* w = Window())
        w->QMRDrawListOS1->AddSelectedCell(sRowCol);
}
QString TQMRAdvDigitizer_InterfaceOSM::getDrawingDescription(int iDwg)
{
    auto* l = DrawingList();
    return l ? l->getDescription(iDwg) : QString();
}
// Answers -1 without a window, as do VisibleToAbsolute and digitize_SelectDrawing, so a negative
// number must not be used as an index.
int TQMRAdvDigitizer_InterfaceOSM::AbsoluteToVisible(int iDrawing)
{
    return Window() ? Window()->AbsoluteToVisible(iDrawing) : -1;
}
int TQMRAdvDigitizer_InterfaceOSM::VisibleToAbsolute(int iDrawing)
{
    return Window() ? Window()->VisibleToAbsolute(iDrawing) : -1;
}
int TQMRAdvDigitizer_InterfaceOSM::digitize_SelectDrawing(int Drawing)
{
    return Window() ? Window()->SelectDrawing(Drawing) : -1;
}
TShortCut TQMRAdvDigitizer_InterfaceOSM::GetShortCut(const QString& AName)
{
    auto* w = Window();
    if (!w)
        return 0;
    // findChildren searches the whole tree below the window, so actions nested in other objects
    // are found too. The name comparison is case-sensitive.
    for (TAction* a : w->findChildren<TAction*>())
        if (a->objectName() == AName)
            return a->ShortCut();
    return 0;
}
void TQMRAdvDigitizer_InterfaceOSM::PurgeCache()
{
    if (auto* w = Window())
        w->PurgeCache();
}
bool TQMRAdvDigitizer_InterfaceOSM::SaveDialog(QString& sFileName) { return Window() && Window()->SaveDialog(sFileName); }

// ---------------------------------------------------------------------------
// Setup
// ---------------------------------------------------------------------------

int TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_Setup()
{
    // This level does not create the dialog. It must already be in fSetupDialog, otherwise the
    // answer is 3.
    auto* dialog = dynamic_cast<TdlgAdvOSSetup_V4*>(fSetupDialog);
    TfrmAdvOSTakeoff_Base* w = osWindow();
    if (!dialog || !w)
        return 3;
    // The three CAD flags are plain bools, so a swapped order would still compile and mix up the
    // settings. Keep them in the order of the struct's members.
    const TOnScreenSetupFields fields{fDefaultCADColor, fDefaultCADBonW, fDefaultCADThickLines, fDualScaleDefault};
    // The general level runs inside this one. The qualified name is needed: a virtual call would
    // land in the most derived override and start the setup over again.
    return RunOnScreenSetupLevel(*dialog, *w, FormStyler(), fields,
                                 [this] { return TQMRAdvCustomDigitizerInterfaceVB::Digitize_Setup(); });
}

// The outermost setup level. It supplies the dialog factory and the hooks for the settings that
// only the multi-drawing window has, then runs the on-screen level, which runs the general one.
int TQMRAdvDigitizer_InterfaceOSM::Digitize_Setup()
{
    TfrmAdvOSTakeoffMulti* w = Window();
    if (!w)
        return 3;
    TSetupWindowHooks hooks;
    // Fills the dialog from the window. The seven values set here are the ones that the next two
    // hooks write back, four after the display part and three after the trace part. A new setting
    // needs a line here and in one of them, or the user's choice is lost.
    hooks.Before = [w](TdlgAdvOSSetup_V4& d) {
        d.setShowLayerPanel(w->ShowLayerPanel());
        d.setUseAcrobat(w->UseAcrobat());
        d.setUseVector(w->UseVector());
        d.setEnableAutoScroll(w->EnableAutoScroll());
        d.setRubberbandWidth(w->RubberbandWidth());
        d.setEnableTrace(w->EnableTrace());
        d.setTraceResolution(w->TraceResolution());
    };
    hooks.AfterDisplay = [w](TdlgAdvOSSetup_V4& d) {
        w->setUseAcrobat(d.UseAcrobat());
        w->setUseVector(d.UseVector());
        w->setShowLayerPanel(d.ShowLayerPanel());
        w->setEnableAutoScroll(d.EnableAutoScroll());
    };
    hooks.AfterTrace = [w](TdlgAdvOSSetup_V4& d) {
        w->setRubberbandWidth(d.RubberbandWidth());
        w->setEnableTrace(d.EnableTrace());
        w->setTraceResolution(d.TraceResolution());
    };
    const TOuterSetupFields fields{fSuppressAutoscale, FTakeoffCursorColorBlue};
    // The last argument runs the next level down, again by qualified name so that it does not come
    // back to this override.
    return RunOuterSetupLevel(
        w, fSetupDialog, fields, hooks, [] { return std::make_unique<TdlgAdvOSSetup_V4>(); },
        [this](TdlgAdvOSSetup_V4&) { return TQMRAdvCustomDigitizer_InterfaceOnScreen::Digitize_Setup(); });
}
