#pragma once
// The control's component face: the dual interface IIPlanquill_IF the
// spreadsheet add-in drives, its (empty) event interface, the control class
// TIPlanquill_IF and the server module that creates and registers it.
//
// TIPlanquill_IF holds no takeoff logic: each member converts its arguments,
// calls one operation of the interface form (FControlForm) and converts the
// result back. An exception escaping the form fails the call with error info
// (description, source "PlanquillXL.IPlanquill_IF", help file, help context)
// and the exception's own failure code, else E_UNEXPECTED; the control stays
// usable. Calls come on the thread that created the control; any other
// thread gets RPC_E_WRONG_THREAD.
//
// The control creates its form when it is created (a QApplication must be
// running) and destroys it with the last reference, which runs the form's
// tear-down. The form stays hidden; its dialogs and the takeoff window are
// top-level windows.
//
// Messages: a site given with SetSite that offers IHostMessageSite answers
// every message of the form and of the platform layers; when it answers
// S_FALSE the themed box is shown. SetSite(nullptr) and the control's end put
// the previous presenter back.
#include "host_control/com_control_members.h"

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform/com/site.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

class TPlanquill_IF_Adv;
class TQMRMessagePresenter;

namespace host_control {

using platform::com::BSTR;
using platform::com::DISPID;
using platform::com::HRESULT;
using platform::com::OLE_COLOR;
using platform::com::VARIANT_BOOL;

inline constexpr platform::com::GUID LIBID_PlanquillXL =
    platform::com::MakeGuid(0xE9519F0F, 0x4A66, 0x4DDE, 0x88, 0x65, 0x98, 0xFD, 0x02, 0x89, 0x61, 0xE0);
inline constexpr platform::com::GUID CLSID_IPlanquill_IF =
    platform::com::MakeGuid(0xE5674495, 0xFD52, 0x44A0, 0xA5, 0x0A, 0x71, 0x93, 0x09, 0xFC, 0xED, 0xF9);
inline constexpr char16_t kPlanquillProgId[] = u"PlanquillXL.IPlanquill_IF";
inline constexpr char kControlLibraryName[] = "libPlanquillXL.so";

// The interface's vtable: IUnknown (0-2), IDispatch (3-6), then the members
// in their slots (7-102); slot 23 is reserved.
struct IIPlanquill_IF : platform::com::IDispatch {
    static constexpr platform::com::GUID Iid =
        platform::com::MakeGuid(0x5E1FAD82, 0x5FF8, 0x4DC3, 0xBB, 0x92, 0xEE, 0xC7, 0x75, 0x85, 0x32, 0x8D);
#define PQ_IF_VTABLE(Kind, VtName, DispName, Dispid, Server, Sig, VtParams, VtArgs, Names)                        \
    virtual HRESULT VtName VtParams = 0;
#define PQ_IF_RESERVED(n) virtual HRESULT Reserved##n() = 0;
    PQ_IIPLANQUILL_IF_MEMBERS(PQ_IF_VTABLE, PQ_IF_RESERVED)
#undef PQ_IF_VTABLE
#undef PQ_IF_RESERVED

protected:
    ~IIPlanquill_IF() = default;
};

// The control's event interface: no members, nothing is ever sent to it.
struct IIPlanquill_IFEvents : platform::com::IDispatch {
    static constexpr platform::com::GUID Iid =
        platform::com::MakeGuid(0x5D285D76, 0x1C77, 0x4972, 0x94, 0x97, 0x49, 0x60, 0x4E, 0x95, 0x58, 0x2E);

protected:
    ~IIPlanquill_IFEvents() = default;
};

namespace com_control_detail {

// The vtable signature of an implementing function: [in] texts as BSTR, the
// return value as a last pointer to its slot.
template <class A> struct VtArg { using type = A; };
template <> struct VtArg<const QString&> { using type = BSTR; };
template <class Sig> struct VtableSignature;
template <class R, class... A> struct VtableSignature<R(A...)> {
    using type = HRESULT(typename VtArg<A>::type..., typename platform::com::dispatch_detail::RetvalOf<R>::Slot*);
};
template <class... A> struct VtableSignature<void(A...)> {
    using type = HRESULT(typename VtArg<A>::type...);
};

// Members whose form operation does not exist yet: fail with E_NOTIMPL and
// error info naming the member.
[[noreturn]] void ThrowNotYetServed(DISPID dispid, std::uint16_t kind);
struct NotYetServedMembers {
    template <DISPID Id, std::uint16_t Kind, class R, class... A>
    R NotYetServed(A...)
    {
        ThrowNotYetServed(Id, Kind);
    }
};
template <class Sig, DISPID Id, std::uint16_t Kind> struct PendingFn;
template <class R, class... A, DISPID Id, std::uint16_t Kind> struct PendingFn<R(A...), Id, Kind> {
    static constexpr auto Fn = &NotYetServedMembers::NotYetServed<Id, Kind, R, A...>;
};

inline constexpr std::uint16_t Kind_Method = platform::com::DISPATCH_METHOD;
inline constexpr std::uint16_t Kind_Get = platform::com::DISPATCH_PROPERTYGET;
inline constexpr std::uint16_t Kind_Put = platform::com::DISPATCH_PROPERTYPUT;

} // namespace com_control_detail

// Creates the interface form of a new control (the real form unless
// replaced; tests put a recording subclass in its place).
using TControlFormFactory = std::function<std::unique_ptr<TPlanquill_IF_Adv>()>;
TControlFormFactory SetControlFormFactory(TControlFormFactory factory);

class TIPlanquill_IF final
    : public platform::com::DispatchObject<TIPlanquill_IF, IIPlanquill_IF, platform::com::IObjectWithSite,
                                          platform::com::IConnectionPointContainer>,
      public com_control_detail::NotYetServedMembers {

public:
    // Takes the form; `form` must not be null.
    TIPlanquill_IF(platform::com::ServerModule& module, std::unique_ptr<TPlanquill_IF_Adv> form);
    ~TIPlanquill_IF();

    static const platform::com::DispatchTable& Members();
    // The vtable names (get_X, put_X for properties) of the members the form
    // does not serve yet.
    static QStringList MembersNotYetServed();

    // The safecall context with the form's help file of the moment.
    const platform::com::SafecallContext& Safecall() const;

    // IIPlanquill_IF: every member forwards to its implementation through the
    // same thunk the dispatch table calls.
#define PQ_IMPL_Form(Kind, VtName, Dispid, Sig) &TIPlanquill_IF::Do_##VtName
#define PQ_IMPL_NotYetServed(Kind, VtName, Dispid, Sig)                                                           \
    com_control_detail::PendingFn<Sig, Dispid, com_control_detail::Kind_##Kind>::Fn
#define PQ_CONTROL_VTABLE(Kind, VtName, DispName, Dispid, Server, Sig, VtParams, VtArgs, Names)                   \
    HRESULT VtName VtParams override                                                                             \
    {                                                                                                            \
        static_assert(std::is_same_v<com_control_detail::VtableSignature<Sig>::type, HRESULT VtParams>,           \
                      "vtable signature of " #VtName " differs from its implementation");                        \
        return Forward<PQ_IMPL_##Server(Kind, VtName, Dispid, Sig)> VtArgs;                                     \
    }
#define PQ_CONTROL_RESERVED(n)                                                                                   \
    HRESULT Reserved##n() override { return platform::com::E_NOTIMPL; }
    PQ_IIPLANQUILL_IF_MEMBERS(PQ_CONTROL_VTABLE, PQ_CONTROL_RESERVED)
#undef PQ_CONTROL_VTABLE
#undef PQ_CONTROL_RESERVED
#undef PQ_IMPL_Form
#undef PQ_IMPL_NotYetServed

    // IObjectWithSite
    HRESULT SetSite(platform::com::IUnknown* site) override;
    HRESULT GetSite(const platform::com::IID& iid, void** site) override;
    // IConnectionPointContainer: one point, for IIPlanquill_IFEvents.
    HRESULT EnumConnectionPoints(void** enumerator) override;
    HRESULT FindConnectionPoint(const platform::com::IID& iid, platform::com::IConnectionPoint** point) override;

    // Stores the connected sink, queried for IIPlanquill_IFEvents (null when
    // none or it lacks the interface). Nothing is ever sent to it.
    void EventSinkChanged();

    TPlanquill_IF_Adv* FControlForm = nullptr; // owned through fForm
    platform::com::ComPtr<IIPlanquill_IFEvents> FEvents;

private:
    // The implementations of the members the form serves.
#define PQ_DECLARE_Form(VtName, Sig) std::type_identity_t<Sig> Do_##VtName;
#define PQ_DECLARE_NotYetServed(VtName, Sig)
#define PQ_CONTROL_DECLARE(Kind, VtName, DispName, Dispid, Server, Sig, VtParams, VtArgs, Names)                  \
    PQ_DECLARE_##Server(VtName, Sig)
#define PQ_CONTROL_SKIP(n)
    PQ_IIPLANQUILL_IF_MEMBERS(PQ_CONTROL_DECLARE, PQ_CONTROL_SKIP)
#undef PQ_CONTROL_DECLARE
#undef PQ_CONTROL_SKIP
#undef PQ_DECLARE_Form
#undef PQ_DECLARE_NotYetServed

    TPlanquill_IF_Adv& Form() const { return *FControlForm; }
    void restorePresenter();

    std::unique_ptr<TPlanquill_IF_Adv> fForm;
    platform::com::ComPtr<platform::com::ConnectionPoint> fEventPoint;
    platform::com::SiteHolder fSite;
    bool fPresenterInstalled = false;
    std::unique_ptr<TQMRMessagePresenter> fPreviousPresenter;
    mutable platform::com::SafecallContext fContext;
};

// The server module of the control: its one class, created by the factory
// and registered with the library's absolute path.
platform::com::ServerModule& ControlModule();
// What registration writes for the control class.
platform::com::ClassRegistration ControlRegistration();

} // namespace host_control
