/*
 * Lets COM tests run against a real server library, registered in a registry that consists of two
 * files in a temporary folder. Set-up makes that registry the class store first and then has the
 * library install itself, so Create() can go from ProgID to class to object. CallByName() and
 * Text() serve late-bound tests: one invokes a member by its name, the other turns the resulting
 * VARIANT into comparable text.
 */
#pragma once
// The test server registered per user into a temporary registry, and
// late-bound calls by name.
#include "platform/com/dispatch.h"
#include "platform/com/error_info.h"
#include "platform/com/loader.h"
#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "platform/settings/registry_store.h"
#include "platform_com/server/test_server.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace comtest {

using namespace platform::com;

inline QString ServerLibraryPath()
{
    return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(testserver::kLibraryName);
}

// The cast checks nothing, so Fn has to match the entry point's real signature.
template <class Fn>
Fn Entry(const char* name)
{
    return reinterpret_cast<Fn>(ServerEntryPoint(LoadServerLibrary(ServerLibraryPath()), name));
}

class ComFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = platform::RegistryStore::OnFiles(dir.filePath(QStringLiteral("user.reg")),
                                                 dir.filePath(QStringLiteral("machine.reg")));
        SetClassStore(store);
        auto install = Entry<DllInstallFn>("DllInstall");
        ASSERT_NE(install, nullptr);
        ASSERT_EQ(install(1, u"user"), S_OK);
    }
    void TearDown() override
    {
        // The class store and the error slot outlive the fixture; clearing both keeps one test
        // from affecting the next.
        SetClassStore(nullptr);
        TakeErrorDetails();
    }

    // Failures are recorded but do not stop the test, so the pointer may come back empty.
    ComPtr<testserver::ITestServer> Create()
    {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(testserver::kProgId, &clsid), S_OK);
        ComPtr<testserver::ITestServer> server;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, testserver::ITestServer::Iid,
                                   server.ReceiveVoid()),
                  S_OK);
        return server;
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::RegistryStore> store;
};

// A late-bound call: the name looked up, the arguments given left to right.
inline HRESULT CallByName(IDispatch* d, const char16_t* name, std::uint16_t flags, const std::vector<VARIANT>& args,
                          VARIANT* result, EXCEPINFO* excep = nullptr, std::uint32_t* argErr = nullptr)
{
    DISPID id = 0;
    OLECHAR* n = const_cast<OLECHAR*>(name);
    if (const HRESULT hr = d->GetIDsOfNames(GUID_NULL, &n, 1, 0, &id); FAILED(hr))
        return hr;
    // DISPPARAMS holds arguments last to first: (a, b, c) is passed as c, b, a. The VARIANTs are
    // copied bitwise, so the caller keeps ownership of their contents.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put marks its new value as the named argument DISPID_PROPERTYPUT. Named arguments
    // come first in the array, and after the reversal that is where the last of `args`, the value,
    // stands.
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = flags & DISPATCH_PROPERTYPUT;
    DISPPARAMS p{reversed.data(), put ? &named : nullptr, std::uint32_t(reversed.size()), put ? 1u : 0u};
    return d->Invoke(id, GUID_NULL, 0, flags, &p, result, excep, argErr);
}

inline QString Text(const VARIANT& v)
{
    Variant t;
    // A value that cannot become text yields its type number, so a failing comparison shows what
    // arrived. Booleans become words, not numbers.
    if (FAILED(VariantChangeType(t.Ptr(), &v, VARIANT_ALPHABOOL, VT_BSTR)))
        return QStringLiteral("<vt %1>").arg(v.vt);
    return QStringFromBstr(t.Get().bstrVal);
}

} // namespace comtest
