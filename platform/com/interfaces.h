#pragma once
// The interfaces components and their hosts talk through.
//
// Each interface is an abstract class whose virtual functions are its methods
// in their binary order, so a pointer to it is a pointer to a table of
// functions any side can call. None has a virtual destructor (it would add
// table slots); objects are freed by their own Release. Each names its IID as
// a static member, which adds nothing to the object.
//
// Threading: an object lives on the thread that created it; a call from
// another thread answers RPC_E_WRONG_THREAD and changes nothing. Reference
// counts may be changed from any thread.
#include "platform/com/bstr.h"
#include "platform/com/types.h"
#include "platform/com/variant.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform::com {

constexpr GUID MakeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint8_t a, std::uint8_t b,
                        std::uint8_t c, std::uint8_t d, std::uint8_t e, std::uint8_t f, std::uint8_t g,
                        std::uint8_t h)
{
    return GUID{d1, d2, d3, {a, b, c, d, e, f, g, h}};
}

// DISPIDs and Invoke flags.
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr std::uint16_t DISPATCH_METHOD = 0x1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

// Arguments of a late-bound call: rgvarg holds them right to left (the last
// argument first); the value of a property put is the named argument
// DISPID_PROPERTYPUT, at rgvarg[0].
struct DISPPARAMS {
    VARIANTARG* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    std::uint32_t cArgs = 0;
    std::uint32_t cNamedArgs = 0;
};

// What a failed late-bound call reports with DISP_E_EXCEPTION. The caller
// frees the three strings.
struct EXCEPINFO {
    std::uint16_t wCode = 0;
    std::uint16_t wReserved = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    BSTR bstrHelpFile = nullptr;
    std::uint32_t dwHelpContext = 0;
    void* pvReserved = nullptr;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*) = nullptr;
    SCODE scode = 0;
};
// Frees the strings of an EXCEPINFO and zeroes it.
void ClearExcepInfo(EXCEPINFO* info);

struct ITypeInfo; // no type libraries here; never handed out

struct IUnknown {
    static constexpr GUID Iid = MakeGuid(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0, 0, 0, 0, 0, 0x46);
    virtual HRESULT QueryInterface(const com::IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown {
    static constexpr GUID Iid = MakeGuid(0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0, 0, 0, 0, 0, 0x46);
    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(const com::IID& riid, OLECHAR** names, std::uint32_t count, LCID lcid,
                                  DISPID* dispids) = 0;
    virtual HRESULT Invoke(DISPID dispid, const com::IID& riid, LCID lcid, std::uint16_t flags,
                           DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                           std::uint32_t* argErr) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    static constexpr GUID Iid = MakeGuid(0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0, 0, 0, 0, 0, 0x46);
    virtual HRESULT CreateInstance(IUnknown* outer, const com::IID& iid, void** object) = 0;
    virtual HRESULT LockServer(std::int32_t lock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IErrorInfo : IUnknown {
    static constexpr GUID Iid = MakeGuid(0x1CF2B120, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(std::uint32_t* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    static constexpr GUID Iid = MakeGuid(0x22F03340, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
    virtual HRESULT SetGUID(const GUID& guid) = 0;
    virtual HRESULT SetSource(const OLECHAR* source) = 0;
    virtual HRESULT SetDescription(const OLECHAR* description) = 0;
    virtual HRESULT SetHelpFile(const OLECHAR* helpFile) = 0;
    virtual HRESULT SetHelpContext(std::uint32_t helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr GUID Iid = MakeGuid(0xDF0B3D60, 0x548F, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
    virtual HRESULT InterfaceSupportsErrorInfo(const com::IID& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    static constexpr GUID Iid = MakeGuid(0xB196B286, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
    virtual HRESULT GetConnectionInterface(com::IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
    // Enumerators are not offered: E_NOTIMPL.
    virtual HRESULT EnumConnections(void** enumerator) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr GUID Iid = MakeGuid(0xB196B284, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
    // Enumerators are not offered: E_NOTIMPL.
    virtual HRESULT EnumConnectionPoints(void** enumerator) = 0;
    virtual HRESULT FindConnectionPoint(const com::IID& iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IObjectWithSite : IUnknown {
    static constexpr GUID Iid = MakeGuid(0xFC4801A3, 0x2BA9, 0x11CF, 0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52);
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(const com::IID& iid, void** site) = 0;

protected:
    ~IObjectWithSite() = default;
};

// Message kinds, buttons and default button of IHostMessageSite::ShowMessage,
// numbered as the system's message dialog numbers them.
namespace msg {
enum Kind : std::int32_t { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };
enum Button : std::int32_t {
    Yes = 0, No = 1, OK = 2, Cancel = 3, Abort = 4, Retry = 5, Ignore = 6,
    All = 7, NoToAll = 8, YesToAll = 9, Help = 10, Close = 11, // Close as default: none is the default
};
constexpr std::uint32_t Bit(Button b) { return 1u << b; }
// The modal result a button gives (Yes 6, No 7, OK 1, Cancel 2, ...); 0 for Close.
std::int32_t ButtonResult(Button b);
// What accepting the message as offered gives: the default button's result
// when that button is offered, else the first offered of Yes, No, OK and
// Cancel, else OK's.
std::int32_t DefaultAnswer(std::uint32_t buttons, std::int32_t defaultButton);
// "Warning", "Yes,No", "OK" ... for logs.
QString KindName(std::int32_t kind);
QString ButtonName(std::int32_t button);
QString ButtonsText(std::uint32_t buttons);
// "Yes" for 6, "OK" for 1 ...; the number for others.
QString ResultName(std::int32_t result);
// A result name or number back to the modal result; -1 when neither.
std::int32_t ParseResult(QStringView text);
} // namespace msg

// The host's answer to a component's message: a component that has a site
// offering this interface shows no box of its own while the site answers.
struct IHostMessageSite : IUnknown {
    static constexpr GUID Iid = MakeGuid(0x3A61D0C2, 0x8B7E, 0x4F15, 0x9C, 0x43, 0x5E, 0x21, 0xA7, 0x0D, 0x96, 0xB4);
    // S_OK with the modal result in *result; S_FALSE: "show your own box".
    virtual HRESULT ShowMessage(BSTR caption, BSTR text, std::int32_t kind, std::uint32_t buttons,
                                std::int32_t helpContext, std::int32_t defaultButton, std::int32_t* result) = 0;

protected:
    ~IHostMessageSite() = default;
};

// A dispatch object's member table, for hosts that list what they can call
// (there are no type libraries here).
struct IDispatchMembers : IUnknown {
    static constexpr GUID Iid = MakeGuid(0x7C0E4B59, 0x21D3, 0x4A8E, 0xB1, 0x6F, 0x3D, 0x90, 0x5C, 0x72, 0xE8, 0x14);
    virtual HRESULT GetMemberCount(std::uint32_t* count) = 0;
    // kind: DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT;
    // signature: "Concat(A: BSTR, B: BSTR): BSTR", "Total(Value: double [in, out])".
    virtual HRESULT GetMember(std::uint32_t index, DISPID* dispid, std::uint16_t* kind, BSTR* name,
                              BSTR* signature) = 0;

protected:
    ~IDispatchMembers() = default;
};

// Holds one reference to an interface.
template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(I* p, bool addRef = true) : p_(p) { if (p_ && addRef) p_->AddRef(); }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ComPtr& operator=(ComPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    ~ComPtr() { if (p_) p_->Release(); }

    I* Get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // The slot for an [out] interface; releases the held one first.
    I** Receive() { Reset(); return &p_; }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset() { if (p_) { p_->Release(); p_ = nullptr; } }
    I* Detach() { I* p = p_; p_ = nullptr; return p; }
    template <class J> ComPtr<J> As() const
    {
        ComPtr<J> out;
        if (p_)
            p_->QueryInterface(J::Iid, out.ReceiveVoid());
        return out;
    }

private:
    I* p_ = nullptr;
};

} // namespace platform::com
