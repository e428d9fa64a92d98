#pragma once
// Late-bound calls from one member table.
//
// A component lists each member once: name, DISPID, kind and the function
// that implements it. From that list the table answers GetIDsOfNames
// (names ignore case; hashed), Invoke and the member listing, and the
// component's vtable methods call the very same thunks, so a late-bound call
// and a vtable call run the same code:
//
//   QString Server::DoConcat(const QString& a, const QString& b) { return a + b; }
//   static const DispatchTable& Members() {
//       static const DispatchTable table(MemberList<Server>()
//           .Method<&Server::DoConcat>(u"Concat", 0x10, {u"A", u"B"})
//           .Get<&Server::DoTitle>(u"Title", 0x11)
//           .Put<&Server::SetTitle>(u"Title", 0x11));
//       return table;
//   }
//   HRESULT Server::Concat(BSTR a, BSTR b, BSTR* r) override { return Forward<&Server::DoConcat>(a, b, r); }
//
// Parameter types are read from the implementing function:
//   [in]      std::int32_t, double, VARIANT_BOOL, OLE_COLOR, BSTR or const QString&
//   [in, out] std::int32_t*, double*, VARIANT_BOOL*, BSTR* (the member replaces
//             a BSTR itself, with AssignBstr, when it changes it)
//   [out, retval] the return type: std::int32_t, double, bool, OLE_COLOR or
//             QString; void for none.
// In the vtable signature the retval is a last pointer argument. A member
// fails by throwing (see safecall.h); its retval target is then null or 0.
//
// Invoke takes arguments right to left, converts them within the VARIANT
// subset (DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with the argument's index in
// *argErr), demands exactly the member's argument count
// (DISP_E_BADPARAMCOUNT), writes [in, out] results back through BYREF
// arguments, and turns a failed member into DISP_E_EXCEPTION with EXCEPINFO
// filled from the error info. A put needs its value as the named argument
// DISPID_PROPERTYPUT; a method or a get may be asked for as
// DISPATCH_METHOD | DISPATCH_PROPERTYGET.
//
// A table with duplicate names, duplicate (DISPID, kind) pairs, one DISPID
// under two names, or a get without or a put with a result is refused when it
// is built (std::logic_error naming the member).
#include "platform/com/bstr.h"
#include "platform/com/interfaces.h"
#include "platform/com/object.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::com {

enum class ParamType : std::uint8_t { Long, Double, Bool, Color, Bstr };

struct ParamInfo {
    ParamType Type = ParamType::Long;
    bool Out = false;    // [in, out] (or the retval)
    bool Retval = false; // [out, retval]
    QString Name;
};

using MemberThunk = HRESULT (*)(void* object, void** args);

struct MemberInfo {
    QString Name;
    DISPID Dispid = 0;
    std::uint16_t Kind = DISPATCH_METHOD; // DISPATCH_METHOD, _PROPERTYGET or _PROPERTYPUT
    std::vector<ParamInfo> Params;       // left to right, the retval last
    MemberThunk Call = nullptr;
};

// "Concat(A: BSTR, B: BSTR): BSTR"; "Scale(Value: double [in, out])".
QString MemberSignature(const MemberInfo& member);
QString ParamTypeName(ParamType type);

class DispatchTable {
public:
    // Throws std::logic_error when the list is not sound.
    explicit DispatchTable(std::vector<MemberInfo> members);
    // "" when the list is sound, else what is wrong.
    static QString Validate(const std::vector<MemberInfo>& members);

    const std::vector<MemberInfo>& Members() const { return members_; }
    // The member of a DISPID and kind, or nullptr.
    const MemberInfo* Find(DISPID dispid, std::uint16_t kind) const;

    HRESULT GetIDsOfNames(OLECHAR** names, std::uint32_t count, DISPID* dispids) const;
    HRESULT Invoke(void* object, DISPID dispid, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, std::uint32_t* argErr) const;

private:
    std::vector<MemberInfo> members_;
    std::unordered_multimap<std::uint64_t, std::size_t> byName_;      // folded-name hash -> first member of that name
    std::unordered_map<std::uint64_t, std::size_t> byDispidKind_;     // (DISPID, kind) -> member
};

namespace dispatch_detail {

template <class T> struct ParamOf;
template <> struct ParamOf<std::int32_t> { static constexpr ParamType type = ParamType::Long; static constexpr bool out = false; };
template <> struct ParamOf<double> { static constexpr ParamType type = ParamType::Double; static constexpr bool out = false; };
template <> struct ParamOf<VARIANT_BOOL> { static constexpr ParamType type = ParamType::Bool; static constexpr bool out = false; };
template <> struct ParamOf<OLE_COLOR> { static constexpr ParamType type = ParamType::Color; static constexpr bool out = false; };
template <> struct ParamOf<BSTR> { static constexpr ParamType type = ParamType::Bstr; static constexpr bool out = false; };
template <> struct ParamOf<const QString&> { static constexpr ParamType type = ParamType::Bstr; static constexpr bool out = false; };
template <class T> struct ParamOf<T*> { static constexpr ParamType type = ParamOf<T>::type; static constexpr bool out = true; };

template <class R> struct RetvalOf;
template <> struct RetvalOf<std::int32_t> { static constexpr ParamType type = ParamType::Long; using Slot = std::int32_t; };
template <> struct RetvalOf<double> { static constexpr ParamType type = ParamType::Double; using Slot = double; };
template <> struct RetvalOf<bool> { static constexpr ParamType type = ParamType::Bool; using Slot = VARIANT_BOOL; };
template <> struct RetvalOf<OLE_COLOR> { static constexpr ParamType type = ParamType::Color; using Slot = OLE_COLOR; };
template <> struct RetvalOf<QString> { static constexpr ParamType type = ParamType::Bstr; using Slot = BSTR; };

// One argument from its slot: [in] values are read from where the slot
// points; [in, out] arguments are the slot pointer itself.
template <class A>
decltype(auto) Arg(void* slot)
{
    if constexpr (std::is_same_v<A, const QString&>)
        return QStringFromBstr(*static_cast<BSTR*>(slot));
    else if constexpr (std::is_pointer_v<A> && !std::is_same_v<A, BSTR>)
        return static_cast<A>(slot);
    else
        return *static_cast<A*>(slot);
}

template <class R>
void StoreRetval(void* slot, R&& value)
{
    using Slot = typename RetvalOf<std::decay_t<R>>::Slot;
    if constexpr (std::is_same_v<Slot, BSTR>)
        *static_cast<BSTR*>(slot) = BstrFromQString(value);
    else if constexpr (std::is_same_v<std::decay_t<R>, bool>)
        *static_cast<Slot*>(slot) = value ? VARIANT_TRUE : VARIANT_FALSE;
    else
        *static_cast<Slot*>(slot) = value;
}

template <class Fn> struct FnTraits;
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...)> {
    using Result = R;
    static constexpr std::size_t Arity = sizeof...(A);
    static std::vector<ParamInfo> Params()
    {
        std::vector<ParamInfo> p{ParamInfo{ParamOf<A>::type, ParamOf<A>::out, false, {}}...};
        if constexpr (!std::is_void_v<R>)
            p.push_back(ParamInfo{RetvalOf<R>::type, true, true, {}});
        return p;
    }
    template <class Obj, auto Fn, std::size_t... I>
    static R Call(Obj* obj, void** args, std::index_sequence<I...>)
    {
        return (obj->*Fn)(Arg<A>(args[I])...);
    }
};
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};

// The one entry of a member: thread check, retval cleared, the call under
// the safecall rule, the retval stored.
template <class Obj, auto Fn>
HRESULT Thunk(void* object, void** args) noexcept
{
    using Traits = FnTraits<decltype(Fn)>;
    using R = typename Traits::Result;
    Obj* obj = static_cast<Obj*>(object);
    if (!obj->OnOwnThread())
        return RPC_E_WRONG_THREAD;
    constexpr std::size_t n = Traits::Arity;
    if constexpr (!std::is_void_v<R>) {
        if (!args[n])
            return E_POINTER;
        *static_cast<typename RetvalOf<R>::Slot*>(args[n]) = {};
    }
    return SafeCall(obj->Safecall(), [&] {
        if constexpr (std::is_void_v<R>)
            Traits::template Call<Obj, Fn>(obj, args, std::make_index_sequence<n>());
        else
            StoreRetval(args[n], Traits::template Call<Obj, Fn>(obj, args, std::make_index_sequence<n>()));
    });
}

inline void* Slot(BSTR& value) { return &value; }
template <class T> void* Slot(T* pointer) { return pointer; }
template <class T> requires(!std::is_pointer_v<T>) void* Slot(T& value) { return &value; }

} // namespace dispatch_detail

// Builds a member list for objects of class Obj.
template <class Obj>
class MemberList {
public:
    template <auto Fn>
    MemberList& Method(const char16_t* name, DISPID dispid, std::initializer_list<const char16_t*> params = {})
    {
        return add<Fn>(name, dispid, DISPATCH_METHOD, params);
    }
    template <auto Fn>
    MemberList& Get(const char16_t* name, DISPID dispid, std::initializer_list<const char16_t*> params = {})
    {
        return add<Fn>(name, dispid, DISPATCH_PROPERTYGET, params);
    }
    template <auto Fn>
    MemberList& Put(const char16_t* name, DISPID dispid, std::initializer_list<const char16_t*> params = {})
    {
        return add<Fn>(name, dispid, DISPATCH_PROPERTYPUT, params);
    }
    operator std::vector<MemberInfo>() const { return members_; }

private:
    template <auto Fn>
    MemberList& add(const char16_t* name, DISPID dispid, std::uint16_t kind,
                    std::initializer_list<const char16_t*> params)
    {
        MemberInfo m;
        m.Name = QString::fromUtf16(name);
        m.Dispid = dispid;
        m.Kind = kind;
        m.Params = dispatch_detail::FnTraits<decltype(Fn)>::Params();
        std::size_t i = 0;
        for (const char16_t* p : params)
            if (i < m.Params.size())
                m.Params[i++].Name = QString::fromUtf16(p);
        m.Call = &dispatch_detail::Thunk<Obj, Fn>;
        members_.push_back(std::move(m));
        return *this;
    }
    std::vector<MemberInfo> members_;
};

// A dispatch object for a dual interface: IDispatch, ISupportErrorInfo and
// the member listing come from Derived::Members(), a DispatchTable.
template <class Derived, class Dual, class... Others>
class DispatchObject : public ComObject<Derived, Dual, ISupportErrorInfo, IDispatchMembers, Others...> {
    using Base = ComObject<Derived, Dual, ISupportErrorInfo, IDispatchMembers, Others...>;

public:
    using Base::Base;

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        if (!this->OnOwnThread())
            return RPC_E_WRONG_THREAD;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return this->OnOwnThread() ? DISP_E_BADINDEX : RPC_E_WRONG_THREAD;
    }
    HRESULT GetIDsOfNames(const IID& riid, OLECHAR** names, std::uint32_t count, LCID, DISPID* dispids) override
    {
        if (!this->OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (!(riid == GUID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        return Derived::Members().GetIDsOfNames(names, count, dispids);
    }
    HRESULT Invoke(DISPID dispid, const IID& riid, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, std::uint32_t* argErr) override
    {
        if (!this->OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (!(riid == GUID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        return Derived::Members().Invoke(static_cast<Derived*>(this), dispid, flags, params, result, excepInfo,
                                         argErr);
    }
    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override
    {
        if (!this->OnOwnThread())
            return RPC_E_WRONG_THREAD;
        return InterfaceAnswers<Dual>(iid) ? S_OK : S_FALSE;
    }
    HRESULT GetMemberCount(std::uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        if (!this->OnOwnThread())
            return RPC_E_WRONG_THREAD;
        *count = std::uint32_t(Derived::Members().Members().size());
        return S_OK;
    }
    HRESULT GetMember(std::uint32_t index, DISPID* dispid, std::uint16_t* kind, BSTR* name, BSTR* signature) override
    {
        if (!dispid || !kind || !name || !signature)
            return E_POINTER;
        if (!this->OnOwnThread())
            return RPC_E_WRONG_THREAD;
        const auto& members = Derived::Members().Members();
        if (index >= members.size())
            return DISP_E_BADINDEX;
        const MemberInfo& m = members[index];
        *dispid = m.Dispid;
        *kind = m.Kind;
        *name = BstrFromQString(m.Name);
        *signature = BstrFromQString(MemberSignature(m));
        return S_OK;
    }

protected:
    // The body of a vtable method: the same thunk Invoke calls.
    template <auto Fn, class... A>
    HRESULT Forward(A... args)
    {
        void* argSlots[] = {dispatch_detail::Slot(args)..., nullptr};
        return dispatch_detail::Thunk<Derived, Fn>(static_cast<Derived*>(this), argSlots);
    }
};

} // namespace platform::com
