#pragma once
// VARIANT: the tagged value late-bound calls pass.
//
// The subset held: VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BSTR, VT_BOOL, VT_ERROR
// and VT_BYREF of VT_I4, VT_R8, VT_BSTR, VT_BOOL. A VARIANT of another type
// is refused (DISP_E_BADVARTYPE). A VT_BSTR variant owns its string; a
// VT_BYREF variant points at the caller's storage and owns nothing.
//
// VariantChangeType converts between the subset (a BYREF source is read
// through its pointer; the result is never BYREF):
//   to VT_I2/VT_I4: numbers rounded half to even, booleans -1/0, BSTR
//     decimal text ("." separator, any locale), EMPTY 0; out of range:
//     DISP_E_OVERFLOW; text that is no number: DISP_E_TYPEMISMATCH
//   to VT_R8: the same without rounding
//   to VT_BOOL: nonzero numbers true; BSTR "True"/"False" in any case or a number
//   to VT_BSTR: numbers as shortest round-trip text with "." ("2.5", "-3"),
//     booleans "-1"/"0" ("True"/"False" with VARIANT_ALPHABOOL), EMPTY ""
//   VT_ERROR converts to nothing but itself.
// On failure the destination is left as it was.
#include "platform/com/bstr.h"
#include "platform/com/types.h"

#include <cstdint>

namespace platform::com {

using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_BYREF = 0x4000;

inline constexpr std::uint16_t VARIANT_ALPHABOOL = 0x02;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    std::uint16_t wReserved1 = 0;
    std::uint16_t wReserved2 = 0;
    std::uint16_t wReserved3 = 0;
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        std::int32_t* plVal;
        double* pdblVal;
        BSTR* pbstrVal;
        VARIANT_BOOL* pboolVal;
        std::uint64_t bits = 0;
    };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
// Frees what the variant owns and leaves it VT_EMPTY; DISP_E_BADVARTYPE (and
// nothing changed) for a type outside the subset.
HRESULT VariantClear(VARIANT* v);
// Clears dest and stores a copy of src (a BSTR is copied).
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src to `vt` into dest (which may be src itself).
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt);

// Whether the type is in the subset.
bool IsSupportedVarType(VARTYPE vt);

// Builders of owned values.
VARIANT VariantOfLong(std::int32_t v);
VARIANT VariantOfDouble(double v);
VARIANT VariantOfBool(bool v);
VARIANT VariantOfString(const QString& v); // a new BSTR
VARIANT VariantOfError(SCODE v);

// Owns one VARIANT.
class Variant {
public:
    Variant() = default;
    explicit Variant(const VARIANT& adopt) : v_(adopt) {}
    Variant(const Variant& other) { VariantCopy(&v_, &other.v_); }
    Variant& operator=(const Variant& other);
    Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { VariantClear(&v_); }

    VARIANT* Ptr() { return &v_; }
    const VARIANT* Ptr() const { return &v_; }
    VARIANT& Get() { return v_; }
    const VARIANT& Get() const { return v_; }
    VARTYPE Type() const { return v_.vt; }

private:
    VARIANT v_;
};

} // namespace platform::com
