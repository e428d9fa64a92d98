/*
 * Describes an object's callable members in a table and runs them by DISPID with VARIANT
 * arguments. The constructor checks the list and builds two hash indexes over it, which lookups
 * then only read. A caller turns a name into a DISPID with `GetIDsOfNames` and passes it to
 * `Invoke`, which picks the member, prepares one typed slot per parameter, calls the member's
 * function with the slot pointers and carries the outputs back. `varTypeOf` and `slotIn` serve
 * both the way in and the way out, so they must agree on every type.
 */
#include "platform/com/dispatch.h"

#include "platform/com/error_info.h"

#include <QStringList>

#include <array>
#include <stdexcept>

namespace platform::com {

namespace {

// Members have at most this many parameters (the retval included), so
// Invoke keeps its converted arguments on the stack.
constexpr std::size_t kMaxParams = 16;

// Member names are nearly always ASCII: fold those without the Unicode table.
char16_t fold(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return QChar::toCaseFolded(c);
}

// Hashes the folded characters, so names differing only in case get the same value. Different
// names may collide, which is why each lookup confirms a hit with `sameName`. Both must go through
// `fold`, or equal names could land under different hashes.
std::uint64_t foldedHash(QStringView name)
{
    std::uint64_t h = 1469598103934665603ull;
    for (QChar c : name) {
        h ^= fold(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    return true;
}

// Packs the DISPID above the 16 bits of the kind: DISPID 5 as a property get (2) gives 0x50002.
// The cast to 32 bits first keeps a negative DISPID from spreading its sign into the upper bits.
std::uint64_t dispidKindKey(DISPID dispid, std::uint16_t kind)
{
    return (std::uint64_t(std::uint32_t(dispid)) << 16) | kind;
}

QString kindName(std::uint16_t kind)
{
    switch (kind) {
    case DISPATCH_METHOD: return QStringLiteral("method");
    case DISPATCH_PROPERTYGET: return QStringLiteral("get");
    case DISPATCH_PROPERTYPUT: return QStringLiteral("put");
    }
    return QStringLiteral("kind %1").arg(kind);
}

VARTYPE varTypeOf(ParamType type)
{
    switch (type) {
    case ParamType::Long:
    case ParamType::Color: return VT_I4;
    case ParamType::Double: return VT_R8;
    case ParamType::Bool: return VT_BOOL;
    case ParamType::Bstr: return VT_BSTR;
    }
    return VT_EMPTY;
}

// The slot of a converted value inside a VARIANT holding it.
void* slotIn(VARIANT& v, ParamType type)
{
    switch (type) {
    case ParamType::Long:
    case ParamType::Color: return &v.lVal;
    case ParamType::Double: return &v.dblVal;
    case ParamType::Bool: return &v.boolVal;
    case ParamType::Bstr: return &v.bstrVal;
    }
    return nullptr;
}

} // namespace

QString ParamTypeName(ParamType type)
{
    switch (type) {
    case ParamType::Long: return QStringLiteral("long");
    case ParamType::Double: return QStringLiteral("double");
    case ParamType::Bool: return QStringLiteral("VARIANT_BOOL");
    case ParamType::Color: return QStringLiteral("OLE_COLOR");
    case ParamType::Bstr: return QStringLiteral("BSTR");
    }
    return {};
}

// Builds text such as `Move(Arg1: long, y: double [in, out]): BSTR`. An unnamed parameter is
// numbered by its position from 1, and the return value moves behind the parentheses.
QString MemberSignature(const MemberInfo& m)
{
    QStringList params;
    QString result;
    for (std::size_t i = 0; i < m.Params.size(); ++i) {
        const ParamInfo& p = m.Params[i];
        if (p.Retval) {
            result = QStringLiteral(": ") + ParamTypeName(p.Type);
            continue;
        }
        const QString name = p.Name.isEmpty() ? QStringLiteral("Arg%1").arg(i + 1) : p.Name;
        params << name + QStringLiteral(": ") + ParamTypeName(p.Type) + (p.Out ? QStringLiteral(" [in, out]") : QString());
    }
    return m.Name + u'(' + params.join(QStringLiteral(", ")) + u')' + result;
}

// Returns the first problem found as text, or an empty string when the list is usable. `Invoke`
// relies on these checks and does not repeat them.
QString DispatchTable::Validate(const std::vector<MemberInfo>& members)
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberInfo& m = members[i];
        if (m.Name.isEmpty())
            return QStringLiteral("Member %1 has no name").arg(i);
        if (!m.Call)
            return QStringLiteral("Member %1 has no function").arg(m.Name);
        if (m.Kind != DISPATCH_METHOD && m.Kind != DISPATCH_PROPERTYGET && m.Kind != DISPATCH_PROPERTYPUT)
            return QStringLiteral("Member %1 has an unknown kind %2").arg(m.Name).arg(m.Kind);
        // Keeps every parameter index within the fixed arrays of `Invoke`.
        if (m.Params.size() >= kMaxParams)
            return QStringLiteral("Member %1 has too many parameters").arg(m.Name);
        const bool hasRetval = !m.Params.empty() && m.Params.back().Retval;
        if (m.Kind == DISPATCH_PROPERTYGET && !hasRetval)
            return QStringLiteral("Property get %1 returns no value").arg(m.Name);
        // The value being assigned arrives as `rgvarg[0]`, which `Invoke` maps to the last
        // parameter, so that parameter has to be the input value.
        if (m.Kind == DISPATCH_PROPERTYPUT && (hasRetval || m.Params.empty() || m.Params.back().Out))
            return QStringLiteral("Property put %1 must take its value as the last [in] argument").arg(m.Name);
        // Compares with the earlier members only, so each pair is tested once. A get and a put may
        // share a name and DISPID, as they form one property; the same name under two DISPIDs, or
        // one DISPID under two names, is refused.
        for (std::size_t j = 0; j < i; ++j) {
            const MemberInfo& o = members[j];
            if (o.Dispid == m.Dispid && o.Kind == m.Kind)
                return QStringLiteral("Members %1 and %2 share DISPID %3 as %4")
                    .arg(o.Name, m.Name).arg(m.Dispid).arg(kindName(m.Kind));
            const bool namesMatch = sameName(o.Name, m.Name);
            if (namesMatch && o.Dispid != m.Dispid)
                return QStringLiteral("Member name %1 is used twice").arg(m.Name);
            if (!namesMatch && o.Dispid == m.Dispid)
                return QStringLiteral("DISPID %1 names both %2 and %3").arg(m.Dispid).arg(o.Name, m.Name);
        }
    }
    return {};
}

DispatchTable::DispatchTable(std::vector<MemberInfo> members) : members_(std::move(members))
{
    // A bad table is a programming error, so it throws here instead of failing on some later call.
    if (const QString problem = Validate(members_); !problem.isEmpty())
        throw std::logic_error(problem.toStdString());
    for (std::size_t i = 0; i < members_.size(); ++i) {
        byDispidKind_.emplace(dispidKindKey(members_[i].Dispid, members_[i].Kind), i);
        const std::uint64_t h = foldedHash(members_[i].Name);
        bool seen = false;
        for (auto [it, end] = byName_.equal_range(h); it != end; ++it)
            seen = seen || sameName(members_[it->second].Name, members_[i].Name);
        // A get and put pair adds a single name entry, pointing at whichever comes first. Either
        // would do for the DISPID, as `Validate` ensures they share it.
        if (!seen)
            byName_.emplace(h, i);
    }
}

// The pointer refers into `members_` and lives as long as the table does; null means no member has
// that DISPID and kind.
const MemberInfo* DispatchTable::Find(DISPID dispid, std::uint16_t kind) const
{
    const auto it = byDispidKind_.find(dispidKindKey(dispid, kind));
    return it == byDispidKind_.end() ? nullptr : &members_[it->second];
}

HRESULT DispatchTable::GetIDsOfNames(OLECHAR** names, std::uint32_t count, DISPID* dispids) const
{
    if (count == 0)
        return S_OK;
    if (!names || !dispids)
        return E_POINTER;
    // Every slot is filled before the first lookup, so a failure leaves no stale ids in the
    // caller's array.
    for (std::uint32_t i = 0; i < count; ++i)
        dispids[i] = DISPID_UNKNOWN;
    if (!names[0])
        return DISP_E_UNKNOWNNAME;
    const QStringView name(names[0]);
    const MemberInfo* found = nullptr;
    for (auto [it, end] = byName_.equal_range(foldedHash(name)); it != end && !found; ++it)
        if (sameName(members_[it->second].Name, name))
            found = &members_[it->second];
    if (!found)
        return DISP_E_UNKNOWNNAME;
    dispids[0] = found->Dispid;
    HRESULT hr = S_OK;
    // Further names are parameter names, numbered from 0 left to right.
    for (std::uint32_t i = 1; i < count; ++i) {
        const QStringView param = names[i] ? QStringView(names[i]) : QStringView();
        // For a member with parameters x and y, the names {member, "y"} yield {its DISPID, 1}.
        // Unnamed parameters are skipped, so a null or empty name matches nothing.
        for (std::size_t p = 0; p < found->Params.size(); ++p)
            if (!found->Params[p].Retval && !found->Params[p].Name.isEmpty() && sameName(found->Params[p].Name, param))
                dispids[i] = DISPID(p);
        // An unknown parameter name fails the call, but the loop goes on and the ids of the other
        // names are still filled in.
        if (dispids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchTable::Invoke(void* object, DISPID dispid, std::uint16_t flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* excepInfo, std::uint32_t* argErr) const
{
    if (!params)
        return E_POINTER;
    if ((params->cArgs && !params->rgvarg) || (params->cNamedArgs && !params->rgdispidNamedArgs)
        || params->cNamedArgs > params->cArgs)
        return E_INVALIDARG;

    const MemberInfo* m = nullptr;
    // Put by reference is served by the ordinary put member. A put must carry exactly one named
    // argument, marked `DISPID_PROPERTYPUT`, which is the assigned value.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        m = Find(dispid, DISPATCH_PROPERTYPUT);
        if (!m)
            return DISP_E_MEMBERNOTFOUND;
        if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return params->cNamedArgs > 1 ? DISP_E_NONAMEDARGS : DISP_E_PARAMNOTOPTIONAL;
    } else {
        // Callers may set both the method and get flags when they cannot tell the two apart; a
        // method wins and the get is the fallback.
        if (flags & DISPATCH_METHOD)
            m = Find(dispid, DISPATCH_METHOD);
        if (!m && (flags & DISPATCH_PROPERTYGET))
            m = Find(dispid, DISPATCH_PROPERTYGET);
        if (!m)
            return DISP_E_MEMBERNOTFOUND;
        if (params->cNamedArgs)
            return DISP_E_NONAMEDARGS;
    }

    const std::size_t total = m->Params.size();
    const bool hasRetval = total && m->Params.back().Retval;
    const std::size_t inCount = total - (hasRetval ? 1 : 0);
    // There are no optional arguments: the count must match exactly. The return value is not
    // counted, so three parameters with a retval take two arguments.
    if (params->cArgs != inCount)
        return DISP_E_BADPARAMCOUNT;

    // Converted values live in `held`; `argSlots` point at what the member reads.
    std::array<VARIANT, kMaxParams> held{};
    std::array<void*, kMaxParams> argSlots{};
    // Frees the strings owned by `held` and must run on each exit from here on. Slots pointing at
    // the caller's storage are untouched, because their `held` entry stays empty.
    auto release = [&] {
        for (std::size_t i = 0; i < total; ++i)
            if (held[i].vt == VT_BSTR)
                SysFreeString(held[i].bstrVal);
    };

    for (std::size_t i = 0; i < inCount; ++i) {
        const ParamInfo& p = m->Params[i];
        // With three inputs, parameter 0 reads `rgvarg[2]` and parameter 2 reads `rgvarg[0]`.
        const std::size_t index = inCount - 1 - i; // arguments come right to left
        VARIANT& arg = params->rgvarg[index];
        const VARTYPE want = varTypeOf(p.Type);
        // Only an exact type match may use the caller's storage directly, since the member writes
        // through the slot as that type. Other references are converted below and written back
        // after the call.
        if (p.Out && arg.vt == (VT_BYREF | want)) {
            void* target = nullptr;
            switch (want) {
            case VT_I4: target = arg.plVal; break;
            case VT_R8: target = arg.pdblVal; break;
            case VT_BOOL: target = arg.pboolVal; break;
            case VT_BSTR: target = arg.pbstrVal; break;
            }
            if (!target) {
                release();
                return E_POINTER;
            }
            argSlots[i] = target; // the member reads and writes the caller's storage
            continue;
        }
        if (!p.Out && p.Type == ParamType::Bstr && (arg.vt == VT_BSTR || arg.vt == (VT_BYREF | VT_BSTR))) {
            argSlots[i] = arg.vt == VT_BSTR ? &arg.bstrVal : arg.pbstrVal; // read without copying
            if (!argSlots[i]) {
                release();
                return E_POINTER;
            }
            continue;
        }
        const HRESULT hr = VariantChangeType(&held[i], &arg, 0, want);
        if (FAILED(hr)) {
            release();
            // The reported position is the index in `rgvarg`, not the parameter number: a bad
            // first argument of three is reported as 2.
            if (argErr)
                *argErr = std::uint32_t(index);
            return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        }
        argSlots[i] = slotIn(held[i], p.Type);
    }
    if (hasRetval) {
        // Setting the type before the call lets `release` free a returned string if the result is
        // not taken.
        held[inCount].vt = varTypeOf(m->Params.back().Type);
        argSlots[inCount] = slotIn(held[inCount], m->Params.back().Type);
    }

    const HRESULT hr = m->Call(object, argSlots.data());
    if (FAILED(hr)) {
        release();
        // A wrong-thread error goes back unchanged, while other failures become `DISP_E_EXCEPTION`
        // with the member's own code in `scode`.
        if (hr == RPC_E_WRONG_THREAD)
            return hr;
        if (excepInfo) {
            ClearExcepInfo(excepInfo);
            if (const auto info = PeekErrorDetails()) {
                excepInfo->bstrSource = BstrFromQString(info->Source);
                excepInfo->bstrDescription = BstrFromQString(info->Description);
                excepInfo->bstrHelpFile = BstrFromQString(info->HelpFile);
                excepInfo->dwHelpContext = info->HelpContext;
            }
            excepInfo->scode = hr;
        }
        return DISP_E_EXCEPTION;
    }

    // [in, out] values converted from another type go back through the
    // caller's reference in its own type.
    HRESULT writeBack = S_OK;
    for (std::size_t i = 0; i < inCount; ++i) {
        const ParamInfo& p = m->Params[i];
        const std::size_t index = inCount - 1 - i;
        VARIANT& arg = params->rgvarg[index];
        // The slot address tells the cases apart: it equals the one inside `held` only if the
        // argument was converted. A double passed by reference to a long parameter as 3.0 is held
        // as 3; if the member sets 7, the caller's double becomes 7.0.
        if (!p.Out || !(arg.vt & VT_BYREF) || argSlots[i] != slotIn(held[i], p.Type))
            continue;
        VARIANT converted;
        const HRESULT c = VariantChangeType(&converted, &held[i], 0, arg.vt & ~VT_BYREF);
        if (FAILED(c)) {
            // A failed write-back does not stop the loop or withhold the result; the last failure
            // is the one returned.
            writeBack = c == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
            if (argErr)
                *argErr = std::uint32_t(index);
            continue;
        }
        switch (arg.vt & ~VT_BYREF) {
        case VT_I4: *arg.plVal = converted.lVal; break;
        case VT_R8: *arg.pdblVal = converted.dblVal; break;
        case VT_BOOL: *arg.pboolVal = converted.boolVal; break;
        case VT_BSTR:
            SysFreeString(*arg.pbstrVal);
            *arg.pbstrVal = converted.bstrVal;
            // The caller's slot now owns the string, so the clear below must not free it.
            converted.vt = VT_EMPTY;
            break;
        }
        VariantClear(&converted);
    }

    if (hasRetval) {
        VARIANT& r = held[inCount];
        if (result) {
            // Clearing releases what `result` held before, so the caller must pass an initialised
            // VARIANT. The plain copy then shares any string with `r` until `r` is marked empty,
            // which keeps `release` from freeing it.
            VariantClear(result);
            *result = r;
            r.vt = VT_EMPTY; // handed over
        }
    }
    release();
    return writeBack;
}

} // namespace platform::com
