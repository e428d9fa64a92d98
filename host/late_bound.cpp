/*
 * Calls members of an object by name and writes values, codes and outcomes as log text. CallByName
 * gathers the result, or the error details from whichever place the failure left them, into one
 * CallOutcome; FormatOutcome then turns that into a line with the help of the other formatters.
 */
#include "host/late_bound.h"

#include <QLocale>

namespace host {

QString QuoteText(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out + u'"';
}

QString FormatValue(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY: return QStringLiteral("Empty");
    case VT_I2: return QString::number(v.iVal);
    case VT_I4: return QString::number(v.lVal);
    // The shortest digits that read back as the same number, so 0.1 appears as 0.1.
    case VT_R8: return QString::number(v.dblVal, 'g', QLocale::FloatingPointShortest);
    case VT_BOOL: return v.boolVal ? QStringLiteral("True") : QStringLiteral("False");
    case VT_BSTR: return QuoteText(QStringFromBstr(v.bstrVal));
    case VT_ERROR: return QStringLiteral("Error(%1)").arg(HResultHex(v.scode));
    }
    // A reference is converted to the plain type it points to, then formatted by a second call:
    // VT_BYREF with VT_I4 becomes VT_I4. The flag is gone by then, so the recursion ends there.
    if (v.vt & VT_BYREF) {
        VARIANT plain;
        if (SUCCEEDED(VariantChangeType(&plain, &v, 0, v.vt & ~VT_BYREF))) {
            const QString s = FormatValue(plain);
            VariantClear(&plain);
            return s;
        }
    }
    return QStringLiteral("<type %1>").arg(v.vt);
}

QString FormatHResult(HRESULT hr)
{
    const QString name = HResultName(hr);
    return name.isEmpty() ? HResultHex(hr) : name;
}

CallOutcome CallByName(IDispatch* object, const QString& name, std::uint16_t flags, std::vector<VARIANT> args)
{
    CallOutcome out;
    // The call holds its own reference: a release by the caller while the
    // member runs (the window closed from a nested event loop) leaves the
    // object alive until the member has returned.
    const ComPtr<IDispatch> keep(object);
    TakeErrorDetails(); // what is left from before is not this call's
    DISPID id = DISPID_UNKNOWN;
    std::u16string n(reinterpret_cast<const char16_t*>(name.utf16()), std::size_t(name.size()));
    OLECHAR* names[] = {n.data()};
    out.Hr = object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    if (SUCCEEDED(out.Hr)) {
        // Invoke expects arguments last to first. A put of 7 at index 3 arrives as {3, 7} and is
        // passed as {7, 3}, which places the value first, where the one named argument,
        // DISPID_PROPERTYPUT, must stand. BYREF pointers are copied as they are, so the member
        // still writes to the caller's variables.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID named = DISPID_PROPERTYPUT;
        const bool put = flags & DISPATCH_PROPERTYPUT;
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &named : nullptr,
                          std::uint32_t(reversed.size()), put ? 1u : 0u};
        EXCEPINFO ex;
        out.Hr = object->Invoke(id, GUID_NULL, 0, flags, &params, out.Result.Ptr(), &ex, nullptr);
        // Here the details come in the EXCEPINFO. Its strings are copied before ClearExcepInfo
        // frees them, and details left elsewhere are dropped so that a later call does not pick
        // them up.
        if (out.Hr == DISP_E_EXCEPTION) {
            out.Code = ex.scode;
            out.Error = ErrorDetails{QStringFromBstr(ex.bstrSource), QStringFromBstr(ex.bstrDescription),
                                     QStringFromBstr(ex.bstrHelpFile), ex.dwHelpContext, {}};
            ClearExcepInfo(&ex);
            TakeErrorDetails();
            return out;
        }
    }
    // Also reached when the name lookup failed; the member was then not invoked and the code is
    // the lookup's own.
    out.Code = out.Hr;
    if (FAILED(out.Hr))
        out.Error = TakeErrorDetails();
    return out;
}

QString FormatOutcome(const CallOutcome& o)
{
    QString s = FormatHResult(o.Hr);
    // The second code appears only when it adds something, which is after an exception. A success
    // without a value is just its code, such as S_OK.
    if (o.Code != o.Hr)
        s += QStringLiteral(" (") + FormatHResult(o.Code) + u')';
    if (SUCCEEDED(o.Hr)) {
        if (o.Result.Type() != VT_EMPTY)
            s += QStringLiteral(" = ") + FormatValue(o.Result.Get());
        return s;
    }
    if (o.Error) {
        s += u' ' + QuoteText(o.Error->Description);
        s += QStringLiteral(" [source %1, help file %2, help context %3]")
                 .arg(o.Error->Source.isEmpty() ? QStringLiteral("-") : o.Error->Source,
                      o.Error->HelpFile.isEmpty() ? QStringLiteral("-") : o.Error->HelpFile)
                 .arg(o.Error->HelpContext);
    }
    return s;
}

} // namespace host
