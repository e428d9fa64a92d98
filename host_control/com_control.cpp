// The control class, its site presenter, the class factory's creator and the
// server module.
#include "host_control/com_control.h"

#include "foundation/adv_message.h"
#include "foundation/qmr_base_const.h"
#include "host_control/interface_form.h"
#include "platform/com/error_info.h"

#include <QApplication>

#include <mutex>

using namespace platform::com;

namespace host_control {

namespace {

// The one factory slot of the process, empty until SetControlFormFactory fills it. It is returned
// by reference so that it can be exchanged in place; createControl reads an empty slot as a
// request for the real form.
TControlFormFactory& formFactory()
{
    static TControlFormFactory factory;
    return factory;
}

// Hands each message request of the form to the host's site; a site that
// answers S_FALSE leaves it to the themed box.
class TSiteMessagePresenter : public TQMRMessagePresenter {
public:
    // The presenter has a SiteHolder of its own instead of a reference to the control's member,
    // because the message layer owns the presenter once it is installed.
    explicit TSiteMessagePresenter(SiteHolder site) : fSite(std::move(site)) {}
    int Present(TQMRAdvMessageDlg& Sender, const TQMRMessageRequest& Request) override
    {
        SiteMessage m;
        m.Caption = Request.Caption;
        m.Text = Request.Message;
        m.Kind = std::int32_t(Request.DialogType);
        m.Buttons = Request.Buttons.bits();
        m.HelpContext = Request.HelpContext;
        m.DefaultButton = std::int32_t(Request.DefaultButton);
        // An answer from the site becomes the dialog's result unchanged. Without one, the dialog
        // that raised the request shows itself, so a message is put to the user either way.
        if (auto answer = fSite.Ask(m))
            return *answer;
        return Sender.ShowMessageForm();
    }

private:
    SiteHolder fSite;
};

// The system's own exceptions: their message and help context.
bool translateException(const std::exception_ptr& error, ExceptionReport& report)
{
    // An exception_ptr cannot be inspected directly, so the error is thrown again and sorted by
    // type. For a type other than Exception the result is false and report stays as it came in.
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        report.Message = e.Message();
        report.HelpContext = std::uint32_t(e.HelpContext());
        return true;
    } catch (...) {
        return false;
    }
}

// Creates one control for the server module. The form and the control are built inside SafeCall,
// and only then is the requested interface queried. On every failure before that query, *object is
// already null.
HRESULT createControl(ServerModule& module, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const SafecallContext context = module.ContextFor(CLSID_IPlanquill_IF);
    // The cast also fails for a plain QCoreApplication, which cannot carry widgets, and for no
    // application at all. No exception is thrown here, so the error details are set by hand
    // instead of by SafeCall.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        SetErrorDetails({.Source = context.ProgId,
                         .Description = QStringLiteral("The Planquill XL control needs a running QApplication "
                                                       "(a program with a user interface) to create its window."),
                         .HelpFile = context.HelpFile});
        return E_FAIL;
    }
    // Declared outside the lambda so that it survives the call. It stays null when building
    // throws, but then hr is a failure and the function returns before using it.
    TIPlanquill_IF* control = nullptr;
    const HRESULT hr = SafeCall(context, [&] {
        const TControlFormFactory& factory = formFactory();
        // An installed factory may still return null. That is refused below, before the control
        // exists, because Form() later dereferences the pointer without a test.
        std::unique_ptr<TPlanquill_IF_Adv> form = factory ? factory() : std::make_unique<TPlanquill_IF_Adv>();
        if (!form)
            throw Exception(QStringLiteral("The Planquill XL control could not create its window."));
        control = new TIPlanquill_IF(module, std::move(form));
    });
    if (FAILED(hr))
        return hr;
    // The new control carries one creation reference, held here. QueryInterface adds the caller's
    // own, and Release drops the first. When iid is not supported, that Release is the last one
    // and destroys the control together with its form.
    const HRESULT qi = control->QueryInterface(iid, object);
    control->Release();
    return qi;
}

} // namespace

// Returns the factory that was in place, so a caller can put it back afterwards. Passing an empty
// factory brings back the real form. Controls that already exist keep the form they were created
// with.
TControlFormFactory SetControlFormFactory(TControlFormFactory factory)
{
    return std::exchange(formFactory(), std::move(factory));
}

namespace com_control_detail {

void ThrowNotYetServed(DISPID dispid, std::uint16_t kind)
{
    // The kind is part of the search because reading and writing one property share a dispid in
    // COM. If the table has no match, the number itself serves as the name: dispid 12 gives "12 is
    // not available ...". Methods get no suffix, while properties say which direction failed.
    const MemberInfo* m = TIPlanquill_IF::Members().Find(dispid, kind);
    QString name = m ? m->Name : QString::number(dispid);
    if (kind == DISPATCH_PROPERTYGET)
        name += QStringLiteral(" (read)");
    else if (kind == DISPATCH_PROPERTYPUT)
        name += QStringLiteral(" (write)");
    throw EOleSysError(QStringLiteral("%1 is not available in this build of the Planquill XL control.").arg(name),
                       E_NOTIMPL);
}

} // namespace com_control_detail

// ---------------------------------------------------------------------------
// TIPlanquill_IF
// ---------------------------------------------------------------------------

TIPlanquill_IF::TIPlanquill_IF(ServerModule& module, std::unique_ptr<TPlanquill_IF_Adv> form)
    : DispatchObject(&module, module.ContextFor(CLSID_IPlanquill_IF)),
      fForm(std::move(form)),
      fEventPoint(new ConnectionPoint(this, IIPlanquill_IFEvents::Iid), false),
      fContext(ObjectRoot::Safecall())
{
    // A plain pointer to the form that fForm owns; the two are set together here and cleared
    // together in the destructor.
    FControlForm = fForm.get();
    // The callback holds a bare this, so the destructor has to clear it before the control goes
    // away.
    fEventPoint->OnSinkChanged = [this] { EventSinkChanged(); };
}

TIPlanquill_IF::~TIPlanquill_IF()
{
    // The order matters. The callback is cleared first, so that detaching the point cannot call
    // EventSinkChanged on a control that is being destroyed. The sink is released next, then the
    // form, and the message presenter goes back last.
    fEventPoint->OnSinkChanged = nullptr;
    fEventPoint->Detach();
    FEvents.Reset();
    // The form's tear-down may still show messages through the site.
    fForm.reset();
    // From here on Safecall() no longer asks the form and keeps the last help file it read.
    FControlForm = nullptr;
    restorePresenter();
}

// Refreshes the help file on each call, since the host can change it at any time; this is why
// fContext is mutable. The result refers to one shared context, so a later call can change what an
// earlier caller still holds.
const SafecallContext& TIPlanquill_IF::Safecall() const
{
    if (FControlForm)
        fContext.HelpFile = FControlForm->HelpFile();
    return fContext;
}

QStringList TIPlanquill_IF::MembersNotYetServed()
{
    QStringList names;
// The Server column of the member list picks one of these two macros by name. An entry marked Form
// expands to nothing, and one marked NotYetServed appends its vtable name, so the list follows the
// member table without separate upkeep.
#define PQ_NAME_Form(VtName)
#define PQ_NAME_NotYetServed(VtName) names.append(QStringLiteral(#VtName));
#define PQ_COLLECT(Kind, VtName, DispName, Dispid, Server, Sig, VtParams, VtArgs, Names) PQ_NAME_##Server(VtName)
#define PQ_SKIP(n)
    PQ_IIPLANQUILL_IF_MEMBERS(PQ_COLLECT, PQ_SKIP)
#undef PQ_COLLECT
#undef PQ_SKIP
#undef PQ_NAME_Form
#undef PQ_NAME_NotYetServed
    return names;
}

// Removes the parentheses around the Names column. The names travel as one parenthesised argument,
// since their commas would otherwise split it: (a, b) becomes a, b inside the braces of the table
// entry.
#define PQ_EXPAND(...) __VA_ARGS__
// Builds the dispatch table from the member list on the first call; all controls share it
// afterwards. ThrowNotYetServed searches the same table for its names.
const DispatchTable& TIPlanquill_IF::Members()
{
// A served member maps to its Do_ function. A member not yet served maps to a PendingFn with the
// same signature, whose call ends in ThrowNotYetServed, so it can be looked up like the others but
// fails with E_NOTIMPL.
#define PQ_IMPL_Form(VtName, Dispid, Kind, Sig) &TIPlanquill_IF::Do_##VtName
#define PQ_IMPL_NotYetServed(VtName, Dispid, Kind, Sig)                                                           \
    com_control_detail::PendingFn<Sig, Dispid, com_control_detail::Kind_##Kind>::Fn
// Each entry becomes a chained call named by its Kind: a Get entry with dispid 5 gives
// .Get<function>(u"Name", 5, {names}). The empty u"" next to the stringised name makes the joined
// literal UTF-16.
#define PQ_TABLE(Kind, VtName, DispName, Dispid, Server, Sig, VtParams, VtArgs, Names)                            \
    .Kind<PQ_IMPL_##Server(VtName, Dispid, Kind, Sig)>(u"" #DispName, Dispid, {PQ_EXPAND Names})
#define PQ_SKIP(n)
    // No operator stands between MemberList and the macro because every expansion begins with a
    // dot. The reserved slot expands to nothing, as it has a place in the vtable but no dispid.
    static const DispatchTable table(MemberList<TIPlanquill_IF>() PQ_IIPLANQUILL_IF_MEMBERS(PQ_TABLE, PQ_SKIP));
#undef PQ_TABLE
#undef PQ_SKIP
#undef PQ_IMPL_Form
#undef PQ_IMPL_NotYetServed
    return table;
}
#undef PQ_EXPAND

HRESULT TIPlanquill_IF::SetSite(IUnknown* site)
{
    // This call does not pass through Forward as the interface members do, so it checks the thread
    // itself.
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    // When the holder refuses the site, the function returns before the presenter is touched, so
    // messages go on being answered as before.
    const HRESULT hr = fSite.Set(site);
    if (FAILED(hr))
        return hr;
    // Must come before a new presenter is installed. Going from site A to site B without it,
    // fPreviousPresenter would receive A's presenter and the one from before A would be lost. With
    // a null site this is the only step left to do.
    restorePresenter();
    // A site without IHostMessageSite is still kept and can be read back with GetSite; it just
    // answers no messages.
    if (fSite.Site() && ComPtr<IUnknown>(fSite.Site()).As<IHostMessageSite>()) {
        // The replaced presenter is kept, with its ownership, until restorePresenter hands it
        // back.
        fPreviousPresenter = SetQMRMessagePresenter(std::make_unique<TSiteMessagePresenter>(fSite));
        fPresenterInstalled = true;
        InstallQMRPlatformMessagePresenter();
    }
    return S_OK;
}

HRESULT TIPlanquill_IF::GetSite(const IID& iid, void** site)
{
    // COM callers expect an out pointer to be null after a failure, so it is cleared on this early
    // exit too.
    if (!OnOwnThread()) {
        if (site)
            *site = nullptr;
        return RPC_E_WRONG_THREAD;
    }
    return fSite.Get(iid, site);
}

// Does nothing unless this control installed a presenter, so SetSite and the destructor can both
// call it freely. The flag is needed because fPreviousPresenter may rightly be null, when no
// presenter was set before; a null pointer therefore cannot mean "not installed".
void TIPlanquill_IF::restorePresenter()
{
    if (!fPresenterInstalled)
        return;
    // The call returns the site presenter it replaces. Nobody keeps that result, so the presenter
    // is destroyed at the end of this statement.
    SetQMRMessagePresenter(std::move(fPreviousPresenter));
    fPresenterInstalled = false;
}

// Listing the points is not offered; a host reaches the event point by its interface id through
// FindConnectionPoint. No state of the control is used, so there is no thread check.
HRESULT TIPlanquill_IF::EnumConnectionPoints(void** enumerator)
{
    if (enumerator)
        *enumerator = nullptr;
    return E_NOTIMPL;
}

HRESULT TIPlanquill_IF::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (!OnOwnThread()) {
        if (point)
            *point = nullptr;
        return RPC_E_WRONG_THREAD;
    }
    return fEventPoint->Find(iid, point);
}

void TIPlanquill_IF::EventSinkChanged()
{
    // Dropped first, so that FEvents ends up null when the last sink has disconnected or none of
    // the rest offers the interface. Otherwise the control would keep a departed sink alive.
    FEvents.Reset();
    // The first sink that answers for the event interface wins. Sinks before it that lack the
    // interface are passed over, and those after it are not asked.
    for (const ComPtr<IUnknown>& sink : fEventPoint->Sinks()) {
        FEvents = sink.As<IIPlanquill_IFEvents>();
        if (FEvents)
            break;
    }
}

// ---------------------------------------------------------------------------
// The members the form serves
// ---------------------------------------------------------------------------

std::int32_t TIPlanquill_IF::Do_digitize_Setup() { return Form().digitize_Setup(); }
// The argument is fixed here; the host cannot choose it. Like the forwarders below, this has no
// try block: an exception from the form is turned into a failure code by the thunk that calls it.
void TIPlanquill_IF::Do_Clear() { Form().Clear(false); }
void TIPlanquill_IF::Do_CopyImage(std::int32_t ImageIndex) { Form().CopyImage(ImageIndex); }
void TIPlanquill_IF::Do_UpdateCheck() { Form().UpdateCheck(); }
void TIPlanquill_IF::Do_digitize_HelpAbout() { Form().digitize_HelpAbout(); }
void TIPlanquill_IF::Do_digitize_setVersion(const QString& Version, VARIANT_BOOL Use_XLAM)
{
    // VARIANT_TRUE is -1, but some callers pass 1. Comparing with VARIANT_FALSE accepts every
    // nonzero value as true.
    Form().digitize_setVersion(Version, Use_XLAM != VARIANT_FALSE);
}
QString TIPlanquill_IF::Do_get_AppFile() { return Form().AppFile(); }
void TIPlanquill_IF::Do_put_AppFile(const QString& Value) { Form().setAppFile(Value); }
// Safecall() reads this same form value, so it is also the help file named in the error info of
// failed calls.
QString TIPlanquill_IF::Do_get_HelpFile() { return Form().HelpFile(); }
void TIPlanquill_IF::Do_put_HelpFile(const QString& Value) { Form().setHelpFile(Value); }
QString TIPlanquill_IF::Do_get_InstallPath() { return Form().InstallPath(); }
void TIPlanquill_IF::Do_put_InstallPath(const QString& Value) { Form().setInstallPath(Value); }
bool TIPlanquill_IF::Do_get_ShowHints() { return Form().ShowHints(); }
void TIPlanquill_IF::Do_put_ShowHints(VARIANT_BOOL Value) { Form().setShowHints(Value != VARIANT_FALSE); }
bool TIPlanquill_IF::Do_get_FastMode() { return Form().FastMode(); }
QString TIPlanquill_IF::Do_get_LastTakeoffInfo() { return Form().LastTakeoffInfo(); }
void TIPlanquill_IF::Do_put_LastTakeoffInfo(const QString& Value) { Form().setLastTakeoffInfo(Value); }
std::int32_t TIPlanquill_IF::Do_get_ExcelVersion() { return Form().ExcelVersion(); }
void TIPlanquill_IF::Do_put_ExcelVersion(std::int32_t Value) { Form().setExcelVersion(Value); }
bool TIPlanquill_IF::Do_get_AutomaticConversion() { return Form().AutomaticConversion(); }
// A write that calls an operation of the form, not a setter.
void TIPlanquill_IF::Do_put_WebShell(std::int32_t Value) { Form().ShellToWeb(Value); }

// The current cell and the takeoff commands.
std::int32_t TIPlanquill_IF::Do_digitize_Area(double* Area) { return Form().digitize_Area(*Area); }
// The form receives a reference to the caller's slot, so Length must point to a valid double.
// Whatever the form writes is in *Length at once, even if the call throws afterwards.
std::int32_t TIPlanquill_IF::Do_digitize_ContLen(double* Length) { return Form().digitize_ContLen(*Length); }
std::int32_t TIPlanquill_IF::Do_digitize_Count(double* Count) { return Form().digitize_Count(*Count); }
std::int32_t TIPlanquill_IF::Do_digitize_SecLen(double* Length) { return Form().digitize_SecLen(*Length); }
std::int32_t TIPlanquill_IF::Do_digitize_Scale() { return Form().digitize_Scale(); }
bool TIPlanquill_IF::Do_digitize_Test() { return Form().digitize_Test(); }
double TIPlanquill_IF::Do_digitize_ChangeScale(std::int32_t iUnits, const QString& sScale, const QString& sScaleY,
                                               double fFactor, double fFactorY)
{
    return Form().digitize_ChangeScale(iUnits, sScale, sScaleY, fFactor, fFactorY);
}
void TIPlanquill_IF::Do_digitize_ChangeStyle(std::int32_t* Style)
{
    // The form takes an int reference, so the value passes through a local. It is copied back only
    // after the call returns; an exception leaves *Style as it was.
    int style = *Style;
    Form().digitize_ChangeStyle(style);
    *Style = style;
}
void TIPlanquill_IF::Do_ResetTabletAction() { Form().ResetTabletAction(); }
void TIPlanquill_IF::Do_AddSelectedCell(const QString& SRC) { Form().AddSelectedCell(SRC); }
QString TIPlanquill_IF::Do_get_SRC() { return Form().SRC(); }
void TIPlanquill_IF::Do_put_SRC(const QString& Value) { Form().setSRC(Value); }
QString TIPlanquill_IF::Do_get_DrawingData() { return Form().DrawingData(); }
QString TIPlanquill_IF::Do_get_CellType() { return Form().CellType(); }
QString TIPlanquill_IF::Do_get_CellScale() { return Form().CellScale(); }
QString TIPlanquill_IF::Do_get_FactorString() { return Form().FactorString(); }
QString TIPlanquill_IF::Do_get_Scale() { return Form().Scale(); }
QString TIPlanquill_IF::Do_get_ScaleY() { return Form().ScaleY(); }
double TIPlanquill_IF::Do_get_Factor() { return Form().Factor(); }
double TIPlanquill_IF::Do_get_Factory() { return Form().Factory(); }
std::int32_t TIPlanquill_IF::Do_get_Units() { return Form().Units(); }
std::int32_t TIPlanquill_IF::Do_get_CellStyle() { return Form().Get_CurrentCellStyle(); }
OLE_COLOR TIPlanquill_IF::Do_get_LineColor() { return OLE_COLOR(Form().LineColor()); }
bool TIPlanquill_IF::Do_get_NewCell() { return Form().NewCell(); }
// Cell texts and project texts.
void TIPlanquill_IF::Do_Load(const QString& DwgData) { Form().Load(DwgData); }
// Writing the property is the same operation as the Load method, so an assignment has all the
// effects of a load.
void TIPlanquill_IF::Do_put_DrawingData(const QString& Value) { Form().Load(Value); }
void TIPlanquill_IF::Do_Append(const QString& SRC, const QString& DwgData) { Form().Append(SRC, DwgData); }
void TIPlanquill_IF::Do_ClearCells() { Form().ClearCells(); }
void TIPlanquill_IF::Do_CellsLoaded() { Form().CellsLoaded(); }
QString TIPlanquill_IF::Do_get_DefaultHeader() { return Form().DefaultHeader(); }
void TIPlanquill_IF::Do_put_DefaultHeader(const QString& Value) { Form().setDefaultHeader(Value); }
QString TIPlanquill_IF::Do_get_DefaultData() { return Form().DefaultData(); }

// Drawings by number and the drawing manager.
bool TIPlanquill_IF::Do_digitize_OpenDwgFile() { return Form().digitize_OpenDwgFile(); }
bool TIPlanquill_IF::Do_digitize_BrowseDwgFile() { return Form().digitize_BrowseDwgFile(); }
bool TIPlanquill_IF::Do_digitize_OpenRefFile() { return Form().digitize_OpenRefFile(); }
bool TIPlanquill_IF::Do_digitize_BrowseRefFile() { return Form().digitize_BrowseRefFile(); }
bool TIPlanquill_IF::Do_IsSameDrawingType(std::int32_t* OldType)
{
    // The caller's value goes in and the form's comes out. It is written back whether the answer
    // is true or false, unlike in Do_IsPlanquillCell.
    int oldType = *OldType;
    const bool same = Form().IsSameDrawingType(oldType);
    *OldType = oldType;
    return same;
}
bool TIPlanquill_IF::Do_ReplaceDrawing() { return Form().ReplaceDrawing(); }
bool TIPlanquill_IF::Do_digitize_SelectDrawing(std::int32_t* Drawing)
{
    // The form sees the caller's number and may change it. The local is copied back even when the
    // result is false, so a caller must look at the result before using *Drawing as a choice.
    int drawing = *Drawing;
    const bool chosen = Form().digitize_SelectDrawing(drawing);
    *Drawing = drawing;
    return chosen;
}
std::int32_t TIPlanquill_IF::Do_get_VisibleDrawingIndex() { return Form().VisibleDrawingIndex(); }
void TIPlanquill_IF::Do_put_VisibleDrawingIndex(std::int32_t Value) { Form().setVisibleDrawingIndex(Value); }
QString TIPlanquill_IF::Do_get_PathData() { return Form().PathData(); }
void TIPlanquill_IF::Do_put_PathData(const QString& Value) { Form().setPathData(Value); }
// The number goes to the form as given, with no range check here; the same holds for the other
// members that take a drawing number or an index.
QString TIPlanquill_IF::Do_get_DrawingInfo(std::int32_t DrawingNo) { return Form().DrawingInfo(DrawingNo); }
void TIPlanquill_IF::Do_put_DrawingInfo(std::int32_t DrawingNo, const QString& Value)
{
    // In a property write with an index, the new value comes last, after the index.
    Form().setDrawingInfo(DrawingNo, Value);
}
std::int32_t TIPlanquill_IF::Do_get_DrawingCount() { return Form().DrawingCount(); }
QString TIPlanquill_IF::Do_get_ManagerDrawingInfo(std::int32_t DrawingNo) { return Form().ManagerDrawingInfo(DrawingNo); }
void TIPlanquill_IF::Do_put_ManagerDrawingInfo(std::int32_t DrawingNo, const QString& Value)
{
    Form().setManagerDrawingInfo(DrawingNo, Value);
}
// Printing.
void TIPlanquill_IF::Do_Print_Initiate() { Form().Print_Initiate(); }
void TIPlanquill_IF::Do_Print_Setup() { Form().Print_Setup(); }
void TIPlanquill_IF::Do_Print_Append(const QString& DwgData) { Form().Print_Append(DwgData); }
std::int32_t TIPlanquill_IF::Do_digitize_Print() { return Form().digitize_Print(); }

bool TIPlanquill_IF::Do_digitize_ManageDrawings(VARIANT_BOOL NewCell)
{
    return Form().digitize_ManageDrawings(NewCell != VARIANT_FALSE);
}
std::int32_t TIPlanquill_IF::Do_get_ManagerDrawingCount() { return Form().ManagerDrawingCount(); }
void TIPlanquill_IF::Do_Manager_Initiate() { Form().Manager_Initiate(); }
void TIPlanquill_IF::Do_Manager_Terminate() { Form().Manager_Terminate(); }
QString TIPlanquill_IF::Do_get_ManagerPathData() { return Form().ManagerPathData(); }
void TIPlanquill_IF::Do_put_ManagerPathData(const QString& Value) { Form().setManagerPathData(Value); }
QString TIPlanquill_IF::Do_get_VisibleDescription(std::int32_t Index) { return Form().VisibleDescription(Index); }
QString TIPlanquill_IF::Do_get_VisibleDrawingName(std::int32_t Index) { return Form().VisibleDrawingName(Index); }
QString TIPlanquill_IF::Do_get_VisibleFullDrawingName(std::int32_t Index)
{
    return Form().VisibleFullDrawingName(Index);
}
bool TIPlanquill_IF::Do_get_Hidden(std::int32_t DrawingNo) { return Form().Hidden(DrawingNo); }
std::int32_t TIPlanquill_IF::Do_get_VisibleDrawingCount() { return Form().VisibleDrawingCount(); }
std::int32_t TIPlanquill_IF::Do_get_AbsoluteDrawingIndex() { return Form().AbsoluteDrawingIndex(); }
bool TIPlanquill_IF::Do_get_DrawingListItemChange() { return Form().DrawingListItemChange(); }
QString TIPlanquill_IF::Do_get_AbsoluteFullDrawingName(std::int32_t Index)
{
    return Form().AbsoluteFullDrawingName(Index);
}
QString TIPlanquill_IF::Do_get_XRefSearchPaths(std::int32_t DrawingNo) { return Form().XRefSearchPaths(DrawingNo); }
void TIPlanquill_IF::Do_put_XRefSearchPaths(std::int32_t DrawingNo, const QString& Value)
{
    Form().setXRefSearchPaths(DrawingNo, Value);
}
void TIPlanquill_IF::Do_put_DefaultData(const QString& Value) { Form().setDefaultData(Value); }
void TIPlanquill_IF::Do_ApplyDefaults() { Form().ApplyDefaults(); }
void TIPlanquill_IF::Do_NewProject() { Form().NewProject(); }
bool TIPlanquill_IF::Do_get_UpdateRequired() { return Form().UpdateRequired(); }

// The form writes the outputs only when it answers true; false leaves every
// [in, out] argument exactly as the caller passed it. A text is replaced only
// where the form wrote another one.
bool TIPlanquill_IF::Do_IsPlanquillCell(const QString& DwgData, std::int32_t* DrawingNo, BSTR* CellScale,
                                        BSTR* FactorString, BSTR* CellType, VARIANT_BOOL* NewCell)
{
    // The form works on copies of all five values, so an exception also leaves the caller's
    // arguments untouched, just as a false answer does.
    int drawingNo = *DrawingNo;
    QString scale = QStringFromBstr(*CellScale);
    QString factor = QStringFromBstr(*FactorString);
    QString type = QStringFromBstr(*CellType);
    bool newCell = *NewCell != VARIANT_FALSE;
    if (!Form().IsPlanquillCell(DwgData, drawingNo, scale, factor, type, newCell))
        return false;
    // Compares before assigning, so that an unchanged text keeps the caller's own BSTR. If
    // CellScale holds "1:50" and the form leaves it at "1:50", the pointer stays the same; only a
    // different text leads to a new string.
    const auto replace = [](BSTR* target, const QString& text) {
        if (ViewOfBstr(*target) != text)
            AssignBstr(target, text);
    };
    *DrawingNo = drawingNo;
    replace(CellScale, scale);
    replace(FactorString, factor);
    replace(CellType, type);
    *NewCell = newCell ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
}

bool TIPlanquill_IF::Do_get_IsSameScaleType(std::int32_t* OldType)
{
    // Although this is a property read, it can change its argument: the form's value replaces
    // *OldType for either answer.
    int oldType = *OldType;
    const bool same = Form().IsSameScaleType(oldType);
    *OldType = oldType;
    return same;
}

// ---------------------------------------------------------------------------
// The server module
// ---------------------------------------------------------------------------

ClassRegistration ControlRegistration()
{
    ClassRegistration r;
    // Must be the id that createControl and the constructor pass to ContextFor, since they look up
    // the error context of this class by it.
    r.Clsid = CLSID_IPlanquill_IF;
    r.Description = QStringLiteral("IPlanquill_IF Control");
    // The constant ends with a null character, which fromUtf16 relies on when no length is given.
    r.ProgId = QString::fromUtf16(kPlanquillProgId);
    r.Control = true;
    r.MiscStatus = 0;
    r.TypeLib = LIBID_PlanquillXL;
    r.Version = QStringLiteral("1.0");
    return r;
}

// Returns the one module of the process, built on the first call. Each control keeps a reference
// to it, so it has to outlive them all; being static, it lasts until the process ends.
ServerModule& ControlModule()
{
    // With translateException given, the system's own exceptions can reach the host with their
    // message and help context.
    static ServerModule module(QString(), &translateException);
    static std::once_flag once;
    // The class is added on the first call only, however often the module is asked for; threads
    // that arrive during that call wait until it is done. The lambda captures nothing because
    // module is static.
    std::call_once(once, [] { module.AddClass(ControlRegistration(), &createControl); });
    return module;
}

} // namespace host_control
