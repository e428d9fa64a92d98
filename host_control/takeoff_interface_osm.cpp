#include "host_control/takeoff_interface_osm.h"

#include "platform/ui/graphics.h"
#include "drawing_management/shell_open.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <type_traits>

TTakeoffInterfaceOSM::TTakeoffInterfaceOSM() : fComponent(std::make_unique<TQMRAdvDigitizer_InterfaceOSM>())
{
    TQMRAdvDigitizer_InterfaceOSM& c = *fComponent;
    c.setOnHelpAbout([this](TObject* s) { if (OnHelpAbout) OnHelpAbout(s); });
    c.setOnHelpContents([this](TObject* s) { if (OnHelpContents) OnHelpContents(s); });
    c.setOnHelpIndex([this](TObject* s) { if (OnHelpIndex) OnHelpIndex(s); });
    c.OnMapRedirect = [this](const QString& r, QString& m, TObject*) { if (OnMapRedirect) OnMapRedirect(r, m); };
    c.OnMessageEvent = [this](const QString& ca, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                              TMsgDlgBtn d, int& r, TObject* s) {
        if (OnMessageEvent)
            OnMessageEvent(ca, m, t, b, h, d, r, s ? s : this);
    };
}

TTakeoffInterfaceOSM::~TTakeoffInterfaceOSM() = default;

// The component keeps the style as the styler's enumeration and the
// project versions as int: values pass through the component's own types.
#define PQ_TAKEOFF_FORWARD(Type, Name)                                                                               \
    Type TTakeoffInterfaceOSM::Name() const { return static_cast<Type>(fComponent->Name()); }                        \
    void TTakeoffInterfaceOSM::set##Name(const Type& Value)                                                          \
    {                                                                                                                \
        fComponent->set##Name(static_cast<std::remove_cvref_t<decltype(fComponent->Name())>>(Value));                \
    }
PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_FORWARD)
PQ_TAKEOFF_CELL_VALUES(PQ_TAKEOFF_FORWARD)
PQ_TAKEOFF_PROJECT_VALUES(PQ_TAKEOFF_FORWARD)
#undef PQ_TAKEOFF_FORWARD

void TTakeoffInterfaceOSM::setFont(const TFont* Font)
{
    if (Font)
        fComponent->setFont(platform::FontToQFont(*Font));
}
void TTakeoffInterfaceOSM::setOpenDialog(TdlgShellOpenAdv* Dialog) { fComponent->setOpenDialog(Dialog); }
int TTakeoffInterfaceOSM::Digitize_Setup() { return fComponent->Digitize_Setup(); }
QString TTakeoffInterfaceOSM::FileName() const { return fComponent->FileName(); }
bool TTakeoffInterfaceOSM::UseAutoScale() const { return fComponent->UseAutoScale(); }
TAdvFormStyler* TTakeoffInterfaceOSM::FormStyler() const { return fComponent->FormStyler(); }
TQMRAdvDrawListOS* TTakeoffInterfaceOSM::DrawList() const
{
    return fComponent->Window() ? fComponent->Window()->DrawListOS() : nullptr;
}
TQMRDrawingListOS* TTakeoffInterfaceOSM::DrawingList() const { return fComponent->DrawingList(); }
QString TTakeoffInterfaceOSM::compressDrawing() { return fComponent->compressDrawing(); }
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

std::unique_ptr<TTakeoffInterface> CreateTakeoffInterfaceOSM(QWidget*)
{
    return std::make_unique<TTakeoffInterfaceOSM>();
}
