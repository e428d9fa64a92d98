// GUIDs, HRESULT names, BSTRs and VARIANT coercions.
#include "platform/com/bstr.h"
#include "platform/com/types.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace platform::com;

namespace {

// The digits mix cases on purpose: parsing takes either, while GuidToString writes only upper
// case, so the round trip at the end compares GUID values and not the text that was typed.
TEST(Guid, ParsesEitherCaseAndWritesUpperCase)
{
    const auto g = ParseGuid(u"{e5674495-fd52-44a0-A50A-719309fcedf9}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Data1, 0xE5674495u);
    EXPECT_EQ(g->Data2, 0xFD52u);
    EXPECT_EQ(g->Data3, 0x44A0u);
    // Data4 is compared as bytes in text order. The fourth group, A50A, supplies the first two and
    // the last group the other six, whereas Data1 to Data3 are read as whole numbers.
    const std::uint8_t tail[8] = {0xA5, 0x0A, 0x71, 0x93, 0x09, 0xFC, 0xED, 0xF9};
    EXPECT_EQ(std::memcmp(g->Data4, tail, 8), 0);
    EXPECT_EQ(GuidToString(*g), QStringLiteral("{E5674495-FD52-44A0-A50A-719309FCEDF9}"));
    EXPECT_EQ(GuidToString(GUID_NULL), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(ParseGuid(GuidToString(*g)), g);
}

TEST(Guid, RefusesEveryOtherShape)
{
    // The moved dash, the G, the inner space, the sign and the round brackets all keep the valid
    // length of 38 characters. A length check alone would let them through, so the parser has to
    // look at each position.
    const char16_t* bad[] = {
        u"",
        u"E5674495-FD52-44A0-A50A-719309FCEDF9",     // no braces
        u"{E5674495-FD52-44A0-A50A-719309FCEDF9",    // one brace
        u"{E5674495FD52-44A0-A50A-719309FCEDF9A}",   // a dash moved
        u"{E5674495-FD52-44A0-A50A-719309FCEDFG}",   // not hex
        u"{ E5674495-FD52-44A0-A50A-719309FCEDF}",   // a space
        u"{E5674495-FD52-44A0-A50A-719309FCEDF9} ",  // trailing text
        u"{+5674495-FD52-44A0-A50A-719309FCEDF9}",   // a sign
        u"(E5674495-FD52-44A0-A50A-719309FCEDF9)",   // other brackets
        u"{E5674495-FD52-44A0-A50A0-719309FCEDF9}",  // long group
    };
    for (const char16_t* text : bad)
        EXPECT_FALSE(ParseGuid(QStringView(text))) << QString::fromUtf16(text).toStdString();
}

TEST(HResult, NamesHexAndParsing)
{
    EXPECT_EQ(HResultName(DISP_E_EXCEPTION), QStringLiteral("DISP_E_EXCEPTION"));
    // A code without a known name gives an empty string, so callers need HResultHex to have
    // something to show for it.
    EXPECT_EQ(HResultName(MakeHResult(0x80001234u)), QString());
    EXPECT_EQ(HResultHex(E_UNEXPECTED), QStringLiteral("0x8000FFFF"));
    EXPECT_EQ(HResultHex(S_FALSE), QStringLiteral("0x00000001"));
    // Names match in any case, and numbers are accepted with or without the 0x prefix.
    EXPECT_EQ(ParseHResult(u"e_fail"), E_FAIL);
    EXPECT_EQ(ParseHResult(u"0x80020009"), DISP_E_EXCEPTION);
    EXPECT_EQ(ParseHResult(u"1"), S_FALSE);
    // A prefix with no digits after it is refused and not read as zero, which would be S_OK.
    EXPECT_FALSE(ParseHResult(u"0x"));
    EXPECT_FALSE(ParseHResult(u"E_NOPE"));
    EXPECT_TRUE(FAILED(RPC_E_WRONG_THREAD));
    // S_FALSE is 1. Success depends on the top bit being clear, not on the value being zero, so
    // comparing with S_OK is not a test for success.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Bstr, LengthPrefixTerminatorAndNullRules)
{
    BSTR s = SysAllocString(u"abc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    // The four bytes just before the first unit hold the length in bytes without the terminator: 3
    // units of 2 bytes give 6. The BSTR pointer itself addresses the text, so it is not the start
    // of the allocation.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(s)[-1], 6u);
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);

    // Zero units inside count; the length is the prefix, not the terminator.
    const char16_t inner[] = {u'a', 0, u'b'};
    s = SysAllocStringLen(inner, 3);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(QStringFromBstr(s), QStringView(inner, 3).toString());
    SysFreeString(s);

    // Null text with a length gives zeroed units; null alone is null.
    s = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(s), 4u);
    // The loop runs to 4 inclusive, so it reads the four requested units and the terminator after
    // them.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(s[i], 0);
    SysFreeString(s);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(QStringFromBstr(nullptr), QString());
    // Freeing null must do nothing, so owners can free without testing first.
    SysFreeString(nullptr);

    // A length whose byte count does not fit 32 bits is refused.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
    // 0x80000000 units of 2 bytes would be 0x100000000 bytes, which wraps to 0 in 32 bits, and
    // 0xFFFFFFFF units would wrap to 0xFFFFFFFE. An unchecked product would give a prefix that
    // disagrees with the length asked for.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ConversionsAndOwner)
{
    // The characters outside ASCII still take one UTF-16 unit each, so Length, which counts units,
    // equals QString's size.
    const QString text = QStringLiteral("Fläche \u00b2 m");
    Bstr b(text);
    EXPECT_EQ(b.Length(), std::uint32_t(text.size()));
    EXPECT_EQ(b.ToQString(), text);
    // Receive is for out parameters: it hands out the address of an emptied slot, and whatever the
    // callee stores there becomes the string of b.
    BSTR* slot = b.Receive();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"x");
    EXPECT_EQ(b.ToQString(), QStringLiteral("x"));
    Bstr moved(std::move(b));
    // The moved-from owner must be null, or both destructors would free the same string.
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(moved.ToQString(), QStringLiteral("x"));
    BSTR target = SysAllocString(u"old");
    // Both replacing calls take the address of the pointer because the string may move. Copies of
    // the old pointer are invalid afterwards, and only the final value is freed here.
    EXPECT_TRUE(SysReAllocString(&target, u"new"));
    EXPECT_EQ(QStringFromBstr(target), QStringLiteral("new"));
    AssignBstr(&target, QStringLiteral("newer"));
    EXPECT_EQ(QStringFromBstr(target), QStringLiteral("newer"));
    SysFreeString(target);
}

struct Coercion {
    const char* name;
    // A function and not a stored VARIANT, so a string is allocated only when its row runs.
    VARIANT (*make)();
    VARTYPE to;
    HRESULT hr;
    const char* text; // the result as VT_BSTR with VARIANT_ALPHABOOL, or ""
};

VARIANT str(const char16_t* s) { return VariantOfString(QString::fromUtf16(s)); }

// Each row is converted to its target type, and a successful result is then converted to text.
// That lets one string column check numbers, booleans and strings alike.
TEST(Variant, CoercionTable)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and the text 6.5 gives 6. The
    // range limit applies after rounding, so 2147483647.4 still fits I4 while 2147483648.0
    // overflows. Text may have spaces around it, but a comma, a word, inf or nothing at all is a
    // type mismatch; only VT_EMPTY turns into 0. True becomes -1 as a number, and any text that is
    // neither a boolean word nor a number is refused for VT_BOOL.
    const Coercion cases[] = {
        {"I4 to R8", [] { return VariantOfLong(-7); }, VT_R8, S_OK, "-7"},
        {"R8 half rounds to even", [] { return VariantOfDouble(2.5); }, VT_I4, S_OK, "2"},
        {"R8 half rounds to even up", [] { return VariantOfDouble(3.5); }, VT_I4, S_OK, "4"},
        {"R8 negative half", [] { return VariantOfDouble(-2.5); }, VT_I4, S_OK, "-2"},
        {"R8 too large for I4", [] { return VariantOfDouble(2147483648.0); }, VT_I4, DISP_E_OVERFLOW, ""},
        {"R8 largest I4", [] { return VariantOfDouble(2147483647.4); }, VT_I4, S_OK, "2147483647"},
        {"R8 too large for I2", [] { return VariantOfDouble(32768.0); }, VT_I2, DISP_E_OVERFLOW, ""},
        {"NaN to I4", [] { return VariantOfDouble(std::nan("")); }, VT_I4, DISP_E_OVERFLOW, ""},
        {"BSTR decimal to R8", [] { return str(u" 12.25 "); }, VT_R8, S_OK, "12.25"},
        {"BSTR comma is no decimal", [] { return str(u"12,25"); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
        {"BSTR word to I4", [] { return str(u"twelve"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
        {"BSTR empty to I4", [] { return str(u""); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
        {"BSTR inf to R8", [] { return str(u"inf"); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
        {"BSTR to I4 rounds", [] { return str(u"6.5"); }, VT_I4, S_OK, "6"},
        {"BSTR True to BOOL", [] { return str(u"tRUE"); }, VT_BOOL, S_OK, "True"},
        {"BSTR 0 to BOOL", [] { return str(u"0"); }, VT_BOOL, S_OK, "False"},
        {"BSTR maybe to BOOL", [] { return str(u"maybe"); }, VT_BOOL, DISP_E_TYPEMISMATCH, ""},
        {"I4 to BOOL", [] { return VariantOfLong(5); }, VT_BOOL, S_OK, "True"},
        {"BOOL to I4", [] { return VariantOfBool(true); }, VT_I4, S_OK, "-1"},
        {"EMPTY to I4", [] { return VARIANT{}; }, VT_I4, S_OK, "0"},
        {"EMPTY to BSTR", [] { return VARIANT{}; }, VT_BSTR, S_OK, ""},
        {"ERROR to I4", [] { return VariantOfError(E_FAIL); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
        {"ERROR to BSTR", [] { return VariantOfError(E_FAIL); }, VT_BSTR, DISP_E_TYPEMISMATCH, ""},
        {"I4 to ERROR", [] { return VariantOfLong(1); }, VT_ERROR, DISP_E_TYPEMISMATCH, ""},
        {"I4 to EMPTY", [] { return VariantOfLong(1); }, VT_EMPTY, DISP_E_TYPEMISMATCH, ""},
        {"to an unknown type", [] { return VariantOfLong(1); }, VARTYPE(17), DISP_E_BADVARTYPE, ""},
        {"to a BYREF type", [] { return VariantOfLong(1); }, VARTYPE(VT_BYREF | VT_I4), DISP_E_BADVARTYPE, ""},
        {"from an unknown type",
         [] {
             VARIANT v;
             // The target VT_I4 is valid, so the error can only come from the type of the source.
             v.vt = 9;
             return v;
         },
         VT_I4, DISP_E_BADVARTYPE, ""},
    };
    for (const Coercion& c : cases) {
        SCOPED_TRACE(c.name);
        Variant src(c.make());
        Variant dest;
        EXPECT_EQ(VariantChangeType(dest.Ptr(), src.Ptr(), 0, c.to), c.hr);
        if (c.hr != S_OK) {
            EXPECT_EQ(dest.Type(), VT_EMPTY); // left as it was
            continue;
        }
        EXPECT_EQ(dest.Type(), c.to);
        Variant text;
        // VARIANT_ALPHABOOL makes booleans come out as True or False; without it they would be
        // numbers. The check is fatal because the next line reads bstrVal, which is meaningful
        // only after success.
        ASSERT_EQ(VariantChangeType(text.Ptr(), dest.Ptr(), VARIANT_ALPHABOOL, VT_BSTR), S_OK);
        EXPECT_EQ(QStringFromBstr(text.Get().bstrVal), QString::fromUtf8(c.text));
    }
}

TEST(Variant, NumbersAndBooleansAsText)
{
    Variant v(VariantOfDouble(0.1));
    // Source and destination are the same object, so the old value has to be read before it is
    // overwritten. The text is the short form 0.1, not the longer digits of the nearest double.
    ASSERT_EQ(VariantChangeType(v.Ptr(), v.Ptr(), 0, VT_BSTR), S_OK); // in place
    EXPECT_EQ(QStringFromBstr(v.Get().bstrVal), QStringLiteral("0.1"));
    Variant b(VariantOfBool(true));
    // With no flag, true is written as its numeric value, -1.
    ASSERT_EQ(VariantChangeType(b.Ptr(), b.Ptr(), 0, VT_BSTR), S_OK);
    EXPECT_EQ(QStringFromBstr(b.Get().bstrVal), QStringLiteral("-1"));
}

TEST(Variant, ByRefSourcesAreReadThroughAndNeverOwned)
{
    BSTR caller = SysAllocString(u"41.5");
    VARIANT ref;
    ref.vt = VT_BYREF | VT_BSTR;
    // The variant holds the address of the caller's BSTR variable, not the string, and owns
    // neither.
    ref.pbstrVal = &caller;
    Variant out;
    ASSERT_EQ(VariantChangeType(out.Ptr(), &ref, 0, VT_R8), S_OK);
    EXPECT_EQ(out.Get().dblVal, 41.5);
    // Converting the reference in place leaves the caller's string alone.
    ASSERT_EQ(VariantChangeType(&ref, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(ref.vt, VT_BSTR);
    // A different pointer proves that the result is a fresh copy. The VariantClear below therefore
    // frees only that copy, and the caller's string is still there to be read and freed once.
    EXPECT_NE(ref.bstrVal, caller);
    EXPECT_EQ(QStringFromBstr(ref.bstrVal), QStringLiteral("41.5"));
    VariantClear(&ref);
    EXPECT_EQ(QStringFromBstr(caller), QStringLiteral("41.5"));
    SysFreeString(caller);

    std::int32_t n = 9;
    VARIANT nref;
    nref.vt = VT_BYREF | VT_I4;
    nref.plVal = &n;
    // Clearing a reference only resets the type. Here plVal points at a local variable, which must
    // not be freed.
    EXPECT_EQ(VariantClear(&nref), S_OK);
    EXPECT_EQ(nref.vt, VT_EMPTY);

    VARIANT dangling;
    dangling.vt = VT_BYREF | VT_R8;
    // A reference with a null address is reported as E_POINTER before anything is read through it.
    dangling.pdblVal = nullptr;
    Variant sink;
    EXPECT_EQ(VariantChangeType(sink.Ptr(), &dangling, 0, VT_R8), E_POINTER);

    VARIANT refI2;
    // VT_I2 is accepted as a plain target in the coercion table, but not behind a reference, and
    // even clearing such a variant reports the bad type.
    refI2.vt = VT_BYREF | VT_I2; // not in the subset
    EXPECT_EQ(VariantClear(&refI2), DISP_E_BADVARTYPE);
}

TEST(Variant, CopyOwnsItsOwnString)
{
    Variant a(VariantOfString(QStringLiteral("abc")));
    Variant b(a);
    // Different addresses mean a deep copy, which lets both destructors free their own string.
    EXPECT_NE(a.Get().bstrVal, b.Get().bstrVal);
    EXPECT_EQ(QStringFromBstr(b.Get().bstrVal), QStringLiteral("abc"));
    Variant c;
    c = std::move(a);
    // Move assignment empties the source, so the string keeps a single owner.
    EXPECT_EQ(a.Type(), VT_EMPTY);
    EXPECT_EQ(QStringFromBstr(c.Get().bstrVal), QStringLiteral("abc"));
}

} // namespace
