/*
 * Connects the interface that the form talks to with one digitizer component that it owns for its
 * whole life. Calls travel down: a method passes its arguments to the component and returns the
 * component's answer, with a check added where the work needs the takeoff window or its draw list.
 * Events travel up: the constructor installs lambdas on the component that look up this object's
 * own handler fields each time an event fires. Plain value properties are generated by one macro,
 * and a factory at the end hands the object out as the abstract interface.
 */
#include "host_control/takeoff_interface_osm.h"

#include "platform/ui/graphics.h"
#include "drawing_management/shell_open.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <type_traits>

// The component is created in the initializer list, so the body can attach handlers to it without
// a null check.
TTakeoffInterfaceOSM::TTakeoffInterfaceOSM() : fComponent(std::make_unique<TQMRAdvDigitizer_InterfaceOSM>())
{
    // Each lambda captures this and tests the handler field when the event fires, not now, so an
    // unset handler is skipped. The component is destroyed before the inherited handler fields, so
    // an event raised as late as its destructor still finds them alive.
    TQMRAdvDigitizer_InterfaceOSM& c = *fComponent;
    c.setOnHelpAbout([this](TObject* s) { if (OnHelpAbout) OnHelpAbout(s); });
    c.setOnHelpContents([this](TObject* s) { if (OnHelpContents) OnHelpContents(s); });
    c.setOnHelpIndex([this](TObject* s) { if (OnHelpIndex) OnHelpIndex(s); });
    // The sender is dropped because the handler here takes only the result. That is a reference,
    // so with no handler it keeps the value the component put in it.
    c.OnExecuteTitleDialog = [this](int& r, TObject*) {
        if (OnExecuteTitleDialog)
            OnExecuteTitleDialog(r);
    };
    // m goes by reference, so the handler can replace it; with no handler it goes back unchanged.
    c.OnMapRedirect = [this](const QString& r, QString& m, TObject*) { if (OnMapRedirect) OnMapRedirect(r, m); };
    c.OnMessageEvent = [this](const QString& ca, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                              TMsgDlgBtn d, int& r, TObject* s) {
        // An event that arrives with a null sender is passed on with this object as the sender, so
        // the handler gets a non-null one. Without a handler, r stays as the component set it.
        if (OnMessageEvent)
            OnMessageEvent(ca, m, t, b, h, d, r, s ? s : this);
    };
}

// Defaulted here and not in the header because unique_ptr needs the complete component type to
// delete it, and the header only forward-declares that type.
TTakeoffInterfaceOSM::~TTakeoffInterfaceOSM() = default;

// The component keeps the style as the styler's enumeration and the
// project versions as int: values pass through the component's own types.
#define PQ_TAKEOFF_FORWARD(Type, Name)                                                                               \
    Type TTakeoffInterfaceOSM::Name() const { return static_cast<Type>(fComponent->Name()); }                        \
    void TTakeoffInterfaceOSM::set##Name(const Type& Value)                                                          \
    {                                                                                                                \
        fComponent->set##Name(static_cast<std::remove_cvref_t<decltype(fComponent->Name())>>(Value));                \
    }
// Each entry of the three lists becomes a getter and a setter. The getter casts the component's
// value to the interface's type; the setter casts back to whatever type the component's getter
// returns, with const and reference stripped. If that getter returns int and the interface type is
// an enumeration, the setter casts the enumeration to int, so no entry has to name the component's
// type. The casts do not test whether a value is in range.
PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_FORWARD)
PQ_TAKEOFF_CELL_VALUES(PQ_TAKEOFF_FORWARD)
PQ_TAKEOFF_PROJECT_VALUES(PQ_TAKEOFF_FORWARD)
#undef PQ_TAKEOFF_FORWARD

void TTakeoffInterfaceOSM::setFont(const TFont* Font)
{
    // A null font leaves the component's current font as it is. Otherwise the font is converted to
    // a QFont, and this class keeps no pointer to the caller's object.
    if (Font)
        fComponent->setFont(platform::FontToQFont(*Font));
}
// The pointer is only passed on; this class neither stores nor deletes it.
void TTakeoffInterfaceOSM::setOpenDialog(TdlgShellOpenAdv* Dialog) { fComponent->setOpenDialog(Dialog); }
int TTakeoffInterfaceOSM::Digitize_Setup() { return fComponent->Digitize_Setup(); }
QString TTakeoffInterfaceOSM::FileName() const { return fComponent->FileName(); }
bool TTakeoffInterfaceOSM::UseAutoScale() const { return fComponent->UseAutoScale(); }
TAdvFormStyler* TTakeoffInterfaceOSM::FormStyler() const { return fComponent->FormStyler(); }
TQMRAdvDrawListOS* TTakeoffInterfaceOSM::DrawList() const
{
    // The draw list is reached through the takeoff window, so without a window there is nothing to
    // return. Callers must test for null, as Append does.
    return fComponent->Window() ? fComponent->Window()->DrawListOS() : nullptr;
}
TQMRDrawingListOS* TTakeoffInterfaceOSM::DrawingList() const { return fComponent->DrawingList(); }
QString TTakeoffInterfaceOSM::compressDrawing() { return fComponent->compressDrawing(); }
// The four measuring calls give back two things: the measure through the reference and the
// component's int as the return value. Neither is interpreted here, so what the reference holds
// after a call that measured nothing is up to the component.
int TTakeoffInterfaceOSM::Digitize_Count(double& nCount) { return fComponent->Digitize_Count(nCount); }
int TTakeoffInterfaceOSM::Digitize_SecLength(double& nLength) { return fComponent->Digitize_SecLength(nLength); }
int TTakeoffInterfaceOSM::Digitize_ContLength(double& nLength) { return fComponent->Digitize_ContLength(nLength); }
int TTakeoffInterfaceOSM::Digitize_Area(double& nArea) { return fComponent->Digitize_Area(nArea); }
int TTakeoffInterfaceOSM::Digitize_Scale_N(int& iUnits, QString& sScale, double& nFactor, double& nSkew)
{
    return fComponent->Digitize_Scale_N(iUnits, sScale, nFactor, nSkew);
}
double TTakeoffInterfaceOSM::Digitize_ChangeScale() { return fComponent->Digitize_ChangeScale(); }
bool TTakeoffInterfaceOSM::Digitize_Test() { return fComponent->Digitize_Test(); }
void TTakeoffInterfaceOSM::AddSelectedCell(const QString& sRowCol) { fComponent->AddSelectedCell(sRowCol); }

int TTakeoffInterfaceOSM::DrawingCount() const { return fComponent->DrawingCount(); }
void TTakeoffInterfaceOSM::Clear() { fComponent->Clear(); }
void TTakeoffInterfaceOSM::Load(const QString& Buffer) { fComponent->Load(Buffer); }
// The component appends under its current SRC only; the form names the cell,
// so the text goes to the draw list with that cell.
void TTakeoffInterfaceOSM::Append(const QString& Buffer, const QString& AppendCell)
{
    // DrawList() gives null when there is no window, and then nothing is appended. Load and Clear
    // go straight to the component and do not pass through this check.
    if (TQMRAdvDrawListOS* dl = DrawList())
        dl->Append(Buffer, AppendCell);
}
void TTakeoffInterfaceOSM::ClearCells() { fComponent->ClearCells(); }
void TTakeoffInterfaceOSM::InitDrawingData() { fComponent->InitDrawingData(); }
void TTakeoffInterfaceOSM::LoadPathInfo(const QString& PathString) { fComponent->LoadPathInfo(PathString); }
void TTakeoffInterfaceOSM::LoadDrawingInfo(const QString& DrawingInfo, int Version)
{
    fComponent->LoadDrawingInfo(DrawingInfo, Version);
}

QString TTakeoffInterfaceOSM::PathData() const { return fComponent->PathData(); }
void TTakeoffInterfaceOSM::setPathData(const QString& Value) { fComponent->setPathData(Value); }
QString TTakeoffInterfaceOSM::getDrawingInfo(int DrawingNo) const { return fComponent->getDrawingInfo(DrawingNo); }
void TTakeoffInterfaceOSM::setDrawingInfo(int DrawingNo, const QString& Value)
{
    fComponent->setDrawingInfo(DrawingNo, Value);
}
bool TTakeoffInterfaceOSM::getHidden(int DrawingNo) const { return fComponent->getHidden(DrawingNo); }
int TTakeoffInterfaceOSM::VisibleToAbsolute(int Index) const { return fComponent->VisibleToAbsolute(Index); }
int TTakeoffInterfaceOSM::AbsoluteToVisible(int Index) const { return fComponent->AbsoluteToVisible(Index); }
bool TTakeoffInterfaceOSM::getDrawingListItemChange() const { return fComponent->getDrawingListItemChange(); }
// OldType is a non-const reference, so the component may change the caller's variable as well as
// answer.
bool TTakeoffInterfaceOSM::IsSameDrawingType(int& OldType) { return fComponent->IsSameDrawingType(OldType); }
bool TTakeoffInterfaceOSM::ReplaceDrawing() { return fComponent->ReplaceDrawing(); }
// -1: none chosen (also without a window).
int TTakeoffInterfaceOSM::digitize_SelectDrawing(int Drawing)
{
    // The window is tested first, so the component is asked to select only when one exists. The
    // drawing number is passed as given, with no range applied here.
    return fComponent->Window() ? fComponent->digitize_SelectDrawing(Drawing) : -1;
}
QString TTakeoffInterfaceOSM::DefaultDrawingFilePath() const { return fComponent->DefaultDrawingFilePath(); }
void TTakeoffInterfaceOSM::setDefaultDrawingFilePath(const QString& Value)
{
    fComponent->setDefaultDrawingFilePath(Value);
}
int TTakeoffInterfaceOSM::Page() const { return fComponent->Page(); }
QString TTakeoffInterfaceOSM::DrawingFilePath() const { return fComponent->DrawingFilePath(); }
void TTakeoffInterfaceOSM::setDrawingFilePath(const QString& Value) { fComponent->setDrawingFilePath(Value); }
// FileName and Page are non-const references, so the component can hand a choice back through them
// next to the int result.
int TTakeoffInterfaceOSM::BrowseDrawingFile(QString& FileName, int& Page, bool SingleDrawing, bool DrawingManager)
{
    return fComponent->BrowseDrawingFile(FileName, Page, SingleDrawing, DrawingManager);
}
int TTakeoffInterfaceOSM::IsAlreadyOpened(const QString& FileName, int Page) const
{
    return fComponent->IsAlreadyOpened(FileName, Page);
}
void TTakeoffInterfaceOSM::SetFileNamePaged(const QString& FileName, int Page)
{
    fComponent->SetFileNamePaged(FileName, Page);
}
bool TTakeoffInterfaceOSM::Digitize_OpenDrawingFile(const QString& FileName, int Page, bool RotateDeskew)
{
    return fComponent->Digitize_OpenDrawingFile(FileName, Page, RotateDeskew);
}
bool TTakeoffInterfaceOSM::ScalePrompt() const { return fComponent->ScalePrompt(); }

int TTakeoffInterfaceOSM::getCellCount(int DrawingNo) const { return fComponent->getCellCount(DrawingNo); }
void TTakeoffInterfaceOSM::PurgeCache() { fComponent->PurgeCache(); }
platform::TShortCut TTakeoffInterfaceOSM::GetShortCut(const QString& AName) const
{
    return fComponent->GetShortCut(AName);
}
bool TTakeoffInterfaceOSM::AlwaysSaveChanges() const { return fComponent->AlwaysSaveChanges(); }
void TTakeoffInterfaceOSM::setAlwaysSaveChanges(bool Value) { fComponent->setAlwaysSaveChanges(Value); }
bool TTakeoffInterfaceOSM::ShowClosePrompt() const { return fComponent->ShowClosePrompt(); }
void TTakeoffInterfaceOSM::setShowClosePrompt(bool Value) { fComponent->setShowClosePrompt(Value); }
bool TTakeoffInterfaceOSM::UseAcrobat() const { return fComponent->UseAcrobat(); }
bool TTakeoffInterfaceOSM::UseVector() const { return fComponent->UseVector(); }
bool TTakeoffInterfaceOSM::EnableScrollbars() const { return fComponent->EnableScrollbars(); }
bool TTakeoffInterfaceOSM::HideEmptyLayers() const { return fComponent->HideEmptyLayers(); }
TColor TTakeoffInterfaceOSM::SelectionColor() const { return fComponent->SelectionColor(); }
TSelectColorDlg* TTakeoffInterfaceOSM::SelectColorDlg() const
{
    // Read from the window at each call, so the answer can change from null to a dialog once a
    // window exists.
    return fComponent->Window() ? fComponent->Window()->SelectColorDlg1 : nullptr;
}

bool TTakeoffInterfaceOSM::DrawingLoaded() const { return fComponent->DrawingLoaded(); }
void TTakeoffInterfaceOSM::PrintInitiate() { fComponent->PrintInitiate(); }
void TTakeoffInterfaceOSM::PrintTerminate() { fComponent->PrintTerminate(); }
void TTakeoffInterfaceOSM::PrintSetup() { fComponent->PrintSetup(); }
// Unlike in Append, the cell goes to the component together with the text, and no draw list is
// looked up here.
void TTakeoffInterfaceOSM::PrintAppend(const QString& Buffer, const QString& AppendCell)
{
    fComponent->PrintAppend(Buffer, AppendCell);
}
bool TTakeoffInterfaceOSM::MultiDrawingPrint() const { return fComponent->MultiDrawingPrint(); }
// The component's print call takes a list of strings, but the interface method has no parameter
// for it, so an empty list is passed each time.
int TTakeoffInterfaceOSM::Digitize_Print() { return fComponent->Digitize_Print(platform::StringList()); }

// The widget parameter is unnamed because it is not used: the new object is given no parent, and
// the caller owns it through the returned pointer. Each call builds a separate component.
std::unique_ptr<TTakeoffInterface> CreateTakeoffInterfaceOSM(QWidget*)
{
    return std::make_unique<TTakeoffInterfaceOSM>();
}
