/*
 * Manages the life and the conversion of tagged values. A conversion reads the source into a
 * borrowed by-value view, lets a helper for the target type build a separate result, and replaces
 * the destination last. Integer and boolean targets go through the reading as double, so they
 * share its rules for text and empty values. Ownership hangs on the tag: a value tagged exactly
 * VT_BSTR owns its string, so a plain struct copy must either borrow that string or take it over.
 */
#include "platform/com/variant.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace platform::com {

namespace {

bool isByRefOfSubset(VARTYPE vt)
{
    // The reference subset is narrower than the by-value one: VT_I2 is supported, VT_I2 with
    // VT_BYREF is not.
    const VARTYPE base = vt & ~VT_BYREF;
    return base == VT_I4 || base == VT_R8 || base == VT_BSTR || base == VT_BOOL;
}

// A by-value view of src (a BYREF source read through its pointer); false
// for a null reference.
bool dereference(const VARIANT& src, VARIANT& out)
{
    out = VARIANT{};
    if (!(src.vt & VT_BYREF)) {
        // For a BSTR this copies the pointer, not the text. The view borrows the string from the
        // source and must never be passed to VariantClear.
        out = src;
        return true;
    }
    out.vt = src.vt & ~VT_BYREF;
    switch (out.vt) {
    case VT_I4:
        if (!src.plVal)
            return false;
        out.lVal = *src.plVal;
        return true;
    case VT_R8:
        if (!src.pdblVal)
            return false;
        out.dblVal = *src.pdblVal;
        return true;
    case VT_BSTR:
        if (!src.pbstrVal)
            return false;
        out.bstrVal = *src.pbstrVal;
        return true;
    case VT_BOOL:
        if (!src.pboolVal)
            return false;
        out.boolVal = *src.pboolVal;
        return true;
    }
    return false;
}

// A decimal number in text; "." separates the fraction whatever the locale.
bool parseNumber(QStringView text, double& out)
{
    QLocale c = QLocale::c();
    // Without this option "1,234" would be read as 1234; with it the text is refused.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    out = c.toDouble(text.trimmed(), &ok);
    // Text can also spell infinity or NaN, which the finite test turns into a failure. Empty text
    // fails too, unlike VT_EMPTY, which converts to 0.
    return ok && std::isfinite(out);
}

HRESULT toDouble(const VARIANT& v, double& out)
{
    switch (v.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    // Any nonzero boolVal counts as true and becomes -1, even if it was stored as 1.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: return parseNumber(ViewOfBstr(v.bstrVal), out) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT toInteger(const VARIANT& v, double low, double high, std::int32_t& out)
{
    double d = 0;
    if (HRESULT hr = toDouble(v, d); FAILED(hr))
        return hr;
    // Only these two types can carry a fraction. 2.5 becomes 2 and 3.5 becomes 4.
    if (v.vt == VT_R8 || v.vt == VT_BSTR)
        d = std::nearbyint(d); // the default rounding mode: halves to even
    // The test follows the rounding, so for VT_I2 32767.4 fits as 32767 while 32767.5 becomes
    // 32768 and overflows. Written as a negation it also catches NaN, and it must precede the
    // cast, which is undefined for values out of range.
    if (!(d >= low && d <= high))
        return DISP_E_OVERFLOW;
    out = static_cast<std::int32_t>(d);
    return S_OK;
}

HRESULT toBool(const VARIANT& v, VARIANT_BOOL& out)
{
    if (v.vt == VT_BSTR) {
        const QStringView text = ViewOfBstr(v.bstrVal).trimmed();
        if (text.compare(u"True", Qt::CaseInsensitive) == 0) {
            out = VARIANT_TRUE;
            return S_OK;
        }
        if (text.compare(u"False", Qt::CaseInsensitive) == 0) {
            out = VARIANT_FALSE;
            return S_OK;
        }
    }
    // Text that is neither word falls through to the numeric reading: "0" is false, "2" is true,
    // "yes" is a type mismatch.
    double d = 0;
    if (HRESULT hr = toDouble(v, d); FAILED(hr))
        return hr;
    out = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT toText(const VARIANT& v, std::uint16_t flags, QString& out)
{
    switch (v.vt) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_I2: out = QString::number(v.iVal); return S_OK;
    case VT_I4: out = QString::number(v.lVal); return S_OK;
    // The shortest form that reads back to the same double, so 0.1 gives "0.1" without trailing
    // noise digits.
    case VT_R8: out = QString::number(v.dblVal, 'g', QLocale::FloatingPointShortest); return S_OK;
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            out = v.boolVal ? QStringLiteral("True") : QStringLiteral("False");
        else
            out = v.boolVal ? QStringLiteral("-1") : QStringLiteral("0");
        return S_OK;
    case VT_BSTR: out = QStringFromBstr(v.bstrVal); return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

} // namespace

bool IsSupportedVarType(VARTYPE vt)
{
    if (vt & VT_BYREF)
        return isByRefOfSubset(vt);
    return vt == VT_EMPTY || vt == VT_I2 || vt == VT_I4 || vt == VT_R8 || vt == VT_BSTR || vt == VT_BOOL
        || vt == VT_ERROR;
}

void VariantInit(VARIANT* v)
{
    if (v)
        *v = VARIANT{};
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_POINTER;
    if (!IsSupportedVarType(v->vt))
        return DISP_E_BADVARTYPE;
    // The tag is compared whole, so a VT_BSTR with VT_BYREF does not match and the caller's string
    // is left alone. The tag decides what is freed, so v must be initialised before it gets here.
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    *v = VARIANT{};
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_POINTER;
    if (!IsSupportedVarType(src->vt))
        return DISP_E_BADVARTYPE;
    // The bitwise copy is complete for scalars, and a BYREF value stays a reference to the same
    // storage. Only an owned string needs the allocation below, made before dest is touched so
    // that running out of memory leaves dest unchanged.
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        // Copying by stored length keeps null characters inside the string.
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    }
    if (dest != src) {
        if (HRESULT hr = VariantClear(dest); FAILED(hr)) {
            // Nothing else owns the new string yet, so it has to be freed when dest is refused.
            if (copy.vt == VT_BSTR)
                SysFreeString(copy.bstrVal);
            return hr;
        }
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_POINTER;
    // The type of dest is checked up front so that the VariantClear near the end cannot refuse it
    // after the work is done.
    if (!IsSupportedVarType(src->vt) || !IsSupportedVarType(dest->vt))
        return DISP_E_BADVARTYPE;
    if (vt & VT_BYREF || !IsSupportedVarType(vt))
        return DISP_E_BADVARTYPE;
    VARIANT in;
    if (!dereference(*src, in))
        return E_POINTER;

    VARIANT out;
    out.vt = vt;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_EMPTY:
        hr = in.vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
        break;
    case VT_I2: {
        std::int32_t i = 0;
        hr = in.vt == VT_ERROR ? DISP_E_TYPEMISMATCH : toInteger(in, -32768.0, 32767.0, i);
        out.iVal = static_cast<std::int16_t>(i);
        break;
    }
    case VT_I4:
        hr = in.vt == VT_ERROR ? DISP_E_TYPEMISMATCH
                               : toInteger(in, double(std::numeric_limits<std::int32_t>::min()),
                                           double(std::numeric_limits<std::int32_t>::max()), out.lVal);
        break;
    case VT_R8:
        hr = toDouble(in, out.dblVal);
        break;
    case VT_BOOL:
        hr = in.vt == VT_ERROR ? DISP_E_TYPEMISMATCH : toBool(in, out.boolVal);
        break;
    case VT_ERROR:
        hr = in.vt == VT_ERROR ? S_OK : DISP_E_TYPEMISMATCH;
        out.scode = in.scode;
        break;
    case VT_BSTR: {
        QString text;
        hr = toText(in, flags, text);
        if (SUCCEEDED(hr)) {
            out.bstrVal = BstrFromQString(text);
            // A null BSTR counts as a failed allocation only when there was text to store.
            if (!out.bstrVal && !text.isEmpty())
                hr = E_OUTOFMEMORY;
        }
        break;
    }
    }
    // No string needs freeing here: out.bstrVal is set only after toText succeeded, and is null if
    // the allocation failed.
    if (FAILED(hr))
        return hr;
    // The source may be the destination: clear only after reading it.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

VARIANT VariantOfLong(std::int32_t v)
{
    VARIANT r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}

VARIANT VariantOfDouble(double v)
{
    VARIANT r;
    r.vt = VT_R8;
    r.dblVal = v;
    return r;
}

VARIANT VariantOfBool(bool v)
{
    VARIANT r;
    r.vt = VT_BOOL;
    // True is stored as -1, all bits set, not as 1.
    r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}

VARIANT VariantOfString(const QString& v)
{
    VARIANT r;
    r.vt = VT_BSTR;
    // The caller owns this string and must release it with VariantClear or hand the value to a
    // Variant, which adopts it.
    r.bstrVal = BstrFromQString(v);
    return r;
}

VARIANT VariantOfError(SCODE v)
{
    VARIANT r;
    r.vt = VT_ERROR;
    r.scode = v;
    return r;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other)
        VariantCopy(&v_, &other.v_);
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    // Without this test a self-move would clear the value and lose it.
    if (this != &other) {
        VariantClear(&v_);
        v_ = other.v_;
        // Both objects hold the same string pointer at this point; resetting the source leaves one
        // owner, so the string is not freed twice.
        VariantInit(&other.v_);
    }
    return *this;
}

} // namespace platform::com
