#pragma once
// The test server's dual interface, as a caller binds to it early.
#include "platform/com/interfaces.h"

namespace testserver {

using namespace platform::com;

inline const CLSID kClsid = MakeGuid(0xD1E2F3A4, 0x5B6C, 0x4D7E, 0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6);
inline const CLSID kBrokenClsid = MakeGuid(0xD1E2F3A4, 0x5B6C, 0x4D7E, 0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF7);
inline constexpr const char16_t* kProgId = u"PlanquillTest.Server";
inline constexpr const char16_t* kBrokenProgId = u"PlanquillTest.Broken";
inline constexpr const char* kLibraryName = "libpq_test_com_server.so";
inline constexpr std::uint32_t kFailureHelpContext = 321;

// DISPIDs
enum : DISPID {
    dispConcat = 1, dispTitle, dispItem, dispScale, dispFail, dispAsk, dispSpin, dispFlag, dispColor,
};

// The server's event interface: sinks may connect; no event is ever sent.
struct ITestServerEvents : IDispatch {
    static constexpr GUID Iid = MakeGuid(0x9B1C2D3E, 0x4F50, 0x4617, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xFA);

protected:
    ~ITestServerEvents() = default;
};

struct ITestServer : IDispatch {
    static constexpr GUID Iid = MakeGuid(0x9B1C2D3E, 0x4F50, 0x4617, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9);
    virtual HRESULT Concat(BSTR a, BSTR b, BSTR* result) = 0;
    virtual HRESULT get_Title(BSTR* value) = 0;
    virtual HRESULT put_Title(BSTR value) = 0;
    virtual HRESULT get_Item(std::int32_t index, BSTR* value) = 0;
    virtual HRESULT put_Item(std::int32_t index, BSTR value) = 0;
    // Doubles Value; sets Unit to "m" when it is empty and leaves it otherwise;
    // returns how often it has been called.
    virtual HRESULT Scale(double* value, BSTR* unit, std::int32_t* calls) = 0;
    // Code 0: a plain C++ exception; 1: the server's own error with a help
    // context; any other: an error carrying that code.
    virtual HRESULT Fail(std::int32_t code) = 0;
    // Asks "Go on?" style questions through the site: caption "Test Server",
    // Confirmation, Yes|No|Cancel, help context 77, default No. Returns the
    // answer, or -1 when it had to show its own box.
    virtual HRESULT Ask(BSTR text, std::int32_t* answer) = 0;
    // Runs an event loop for the given milliseconds.
    virtual HRESULT Spin(std::int32_t milliseconds) = 0;
    virtual HRESULT get_Flag(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Color(OLE_COLOR* value) = 0;
    virtual HRESULT put_Color(OLE_COLOR value) = 0;

protected:
    ~ITestServer() = default;
};

} // namespace testserver
