// The test server found by ProgID, loaded and called through its vtable and
// late-bound; exports, counts, failures and the threading rule.
#include "com_fixture.h"

#include "platform/com/site.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <thread>

using namespace comtest;
using namespace testserver;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

namespace {

// The same subkey is used under both hives, so the tests tell a per-user from a per-machine
// registration by the hive alone.
const QString kClassKey = QStringLiteral("Software\\Classes\\CLSID\\") + GuidToString(testserver::kClsid);

class Exports : public ComFixture {};

// Walks through install and uninstall in both scopes. The steps build on one another: each starts
// from the keys the one before it left behind.
TEST_F(Exports, DllInstallUserRegistersPerUserAndRestoresTheSwitch)
{
    // SetUp installed with "user": the class is in the user hive with the library's own path.
    EXPECT_TRUE(store->KeyExists(HKEY_CURRENT_USER, kClassKey));
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
    // The registered path is compared in canonical form, with symbolic links resolved.
    EXPECT_EQ(InprocServerPath(kClsid), QFileInfo(ServerLibraryPath()).canonicalFilePath());

    auto install = Entry<DllInstallFn>("DllInstall");
    // A first argument of 0 uninstalls. The upper-case word must select the user hive just as the
    // fixture's lower-case one did.
    EXPECT_EQ(install(0, u"USER"), S_OK);
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, kClassKey));

    // Any other command line, and the plain export afterwards, mean the machine.
    EXPECT_EQ(install(1, u"users"), S_OK);
    // "users" merely begins with "user". Finding the key in the machine hive shows that the whole
    // word is compared, not a prefix.
    EXPECT_TRUE(store->KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, kClassKey));
    EXPECT_EQ(Entry<DllUnregisterServerFn>("DllUnregisterServer")(), S_OK);
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
    // The per-user choice must last for this one call. If it stuck, the plain DllRegisterServer
    // that follows would write to the user hive again and the machine key checked below would be
    // missing.
    EXPECT_EQ(install(1, u"uSeR"), S_OK);
    EXPECT_EQ(Entry<DllRegisterServerFn>("DllRegisterServer")(), S_OK);
    EXPECT_TRUE(store->KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
    EXPECT_TRUE(store->KeyExists(HKEY_CURRENT_USER, kClassKey));
}

TEST_F(Exports, ReadOnlyMachineHiveRefusesRegistrationWithoutPartialKeys)
{
    store->SetAccess(HKEY_LOCAL_MACHINE, platform::HiveAccess::ReadOnly);
    EXPECT_EQ(Entry<DllRegisterServerFn>("DllRegisterServer")(), E_ACCESSDENIED);
    // Looks at the topmost key of the path, so even an empty parent left by the refused
    // registration would be noticed.
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));
    // Fetches the error details that the failed export left behind, which say more than the bare
    // E_ACCESSDENIED.
    const auto error = TakeErrorDetails();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Description.contains(QStringLiteral("read-only")));
    // The per-user registration is untouched and still serves.
    EXPECT_TRUE(Create());
}

TEST_F(Exports, CanUnloadNowFollowsObjectsAndLocks)
{
    // The canonical path is the form under which the class is registered, so these questions
    // concern the same library that Create() loads.
    const QString path = QFileInfo(ServerLibraryPath()).canonicalFilePath();
    // Loaded explicitly because a path that is not a loaded library answers E_FAIL, as the last
    // line of this test shows.
    ASSERT_NE(LoadServerLibrary(path), nullptr);
    EXPECT_EQ(ServerCanUnloadNow(path), S_OK);
    {
        auto server = Create();
        ASSERT_TRUE(server);
        // A second reference to the same object, not a second object. Both go at the end of the
        // block, and the library may then be unloaded again.
        auto second = server;
        EXPECT_EQ(ServerCanUnloadNow(path), S_FALSE);
    }
    EXPECT_EQ(ServerCanUnloadNow(path), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::Iid, factory.ReceiveVoid()), S_OK);
    EXPECT_EQ(ServerCanUnloadNow(path), S_OK); // holding the factory is no lock
    // LockServer(1) keeps the library in use without any object alive, and LockServer(0) takes
    // that back. The calls must be paired, or the library would stay locked for later tests.
    factory->LockServer(1);
    EXPECT_EQ(ServerCanUnloadNow(path), S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(ServerCanUnloadNow(path), S_OK);
    EXPECT_EQ(ServerCanUnloadNow(QStringLiteral("/no/such/library.so")), E_FAIL);
}

// Tests for creation that fails. They register a CLSID of their own with a chosen library path and
// look at the result code and the reason given.
class Loader : public ComFixture {
protected:
    // Registers kOther in the user hive, then replaces its library path. Calling it again
    // overwrites the earlier path, so the cases below can share one CLSID.
    void registerAt(const QString& path)
    {
        ClassRegistration r;
        r.Clsid = kOther;
        r.ProgId = QStringLiteral("PlanquillTest.Other");
        r.LibraryPath = QStringLiteral("/placeholder");
        ASSERT_EQ(RegisterClass(r, RegistrationScope::PerUser), S_OK);
        const QString key = QStringLiteral("Software\\Classes\\CLSID\\") + GuidToString(kOther) + QStringLiteral("\\InprocServer32");
        // The store takes raw bytes, and the path is UTF-16, so the length is two bytes for each
        // code unit: a path of 20 units gives 40 bytes, with no terminator included.
        ASSERT_EQ(store->WriteValue(HKEY_CURRENT_USER, key, QString(), platform::REG_SZ,
                                    QByteArray(reinterpret_cast<const char*>(path.utf16()), path.size() * 2)),
                  platform::RegStatus::Ok);
    }
    // Returns just the result code; the object, if there is one, is released on the way out. Each
    // call also checks that a pointer comes back exactly when the code is a success.
    HRESULT create(const CLSID& clsid, IUnknown* outer = nullptr)
    {
        ComPtr<IUnknown> obj;
        const HRESULT hr = CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IUnknown::Iid, obj.ReceiveVoid());
        EXPECT_EQ(bool(obj), SUCCEEDED(hr));
        return hr;
    }
    // A CLSID the test server does not offer, so even a registration that points to the real
    // server library must end in a refusal.
    const CLSID kOther = MakeGuid(0x0BADC0DE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
};

// Finds the shared library that contains SysAllocString by asking the dynamic linker for the owner
// of its address. That gives a real, loadable library without a DllGetClassObject export.
QString platformComLibrary()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&SysAllocString), &info);
    // The linker may report the name as it was loaded, possibly relative, while the loader under
    // test refuses relative paths; hence the conversion to an absolute one.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

TEST_F(Loader, FailuresCarryTheirReason)
{
    struct Case {
        const char* name;
        QString path; // empty: not registered
        HRESULT hr;
        const char* reason;
    };
    // The rows follow the stages of loading: registry lookup, path check, opening the file,
    // finding the export, and asking for the class. "Not registered" must stay first, because
    // later rows leave a registration behind.
    const Case cases[] = {
        {"not registered", QString(), REGDB_E_CLASSNOTREG, "not registered"},
        {"relative path", QStringLiteral("libpq_test_com_server.so"), CO_E_DLLNOTFOUND, "not absolute"},
        {"missing file", QStringLiteral("/no/such/libserver.so"), CO_E_DLLNOTFOUND, "/no/such/libserver.so"},
        {"no DllGetClassObject", platformComLibrary(), CO_E_ERRORINDLL, "DllGetClassObject"},
        {"class not in the library", ServerLibraryPath(), CLASS_E_CLASSNOTAVAILABLE, "offers no class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty path marks the row that must run before kOther has been registered.
        if (!c.path.isEmpty())
            registerAt(c.path);
        EXPECT_EQ(create(kOther), c.hr);
        const auto error = TakeErrorDetails();
        ASSERT_TRUE(error);
        // Checks for a telling fragment, not the full sentence, and prints the whole description
        // when the fragment is missing.
        EXPECT_TRUE(error->Description.contains(QLatin1StringView(c.reason))) << error->Description.toStdString();
    }
}

TEST_F(Loader, AggregationAndAnUnsoundMemberTableAreRefused)
{
    auto server = Create();
    ASSERT_TRUE(server);
    // A live object serves as the outer unknown, since a null one would be an ordinary creation.
    EXPECT_EQ(create(kClsid, server.Get()), CLASS_E_NOAGGREGATION);

    // The null output pointer is refused even though the ProgID exists; the call below finds it.
    ASSERT_EQ(CLSIDFromProgID(kBrokenProgId, nullptr), E_POINTER);
    CLSID broken{};
    ASSERT_EQ(CLSIDFromProgID(kBrokenProgId, &broken), S_OK);
    // The class is registered and its library loads, so the failure comes from building the member
    // table inside the class's create function.
    EXPECT_EQ(create(broken), E_UNEXPECTED);
    const auto error = TakeErrorDetails();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Description, QStringLiteral("Member name TWICE is used twice"));
    // Even though no object came into being, the error names the class's ProgID as its source.
    EXPECT_EQ(error->Source, QString::fromUtf16(kBrokenProgId));
}

class Calls : public ComFixture {};

// Each row runs once through the vtable and once late-bound.
TEST_F(Calls, VtableAndLateBoundGiveIdenticalResults)
{
    // Two separate objects, so that state set through one route cannot make the other look right.
    // Each keeps its own title, items and Scale count.
    auto early = Create();
    auto late = Create();
    ASSERT_TRUE(early && late);
    IDispatch* d = late.Get();

    Bstr a(QStringLiteral("Wall ")), b(QStringLiteral("A-12"));
    Bstr r;
    ASSERT_EQ(early->Concat(a.Get(), b.Get(), r.Receive()), S_OK);
    Variant lr;
    Variant la(VariantOfString(QStringLiteral("Wall "))), lb(VariantOfString(QStringLiteral("A-12")));
    // Arguments are listed here in reading order, and the lower-case name must still find Concat.
    // "Wall " and "A-12" joined the wrong way round would give "A-12Wall ".
    ASSERT_EQ(CallByName(d, u"concat", DISPATCH_METHOD, {la.Get(), lb.Get()}, lr.Ptr()), S_OK);
    EXPECT_EQ(r.ToQString(), QStringLiteral("Wall A-12"));
    EXPECT_EQ(Text(lr.Get()), r.ToQString());

    // A null [in] BSTR reads as empty.
    ASSERT_EQ(early->Concat(nullptr, b.Get(), r.Receive()), S_OK);
    EXPECT_EQ(r.ToQString(), QStringLiteral("A-12"));
    VARIANT nullString;
    nullString.vt = VT_BSTR;
    nullString.bstrVal = nullptr;
    // The number 7 is converted to text for the BSTR parameter, so the null string plus 7 gives
    // "7".
    ASSERT_EQ(CallByName(d, u"Concat", DISPATCH_METHOD, {nullString, VariantOfLong(7)}, lr.Ptr()), S_OK);
    EXPECT_EQ(Text(lr.Get()), QStringLiteral("7"));

    // A property pair.
    Bstr title(QStringLiteral("Level 2"));
    ASSERT_EQ(early->put_Title(title.Get()), S_OK);
    Variant put(VariantOfString(QStringLiteral("Level 2")));
    ASSERT_EQ(CallByName(d, u"Title", DISPATCH_PROPERTYPUT, {put.Get()}, nullptr), S_OK);
    ASSERT_EQ(early->get_Title(r.Receive()), S_OK);
    // Method and property-get flags together are what a late-bound caller sends when it cannot
    // tell which one it needs. A property get must accept the pair.
    ASSERT_EQ(CallByName(d, u"TITLE", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, lr.Ptr()), S_OK);
    EXPECT_EQ(r.ToQString(), QStringLiteral("Level 2"));
    EXPECT_EQ(Text(lr.Get()), QStringLiteral("Level 2"));

    // An indexed get and put.
    Bstr item(QStringLiteral("door"));
    ASSERT_EQ(early->put_Item(4, item.Get()), S_OK);
    Variant itemValue(VariantOfString(QStringLiteral("door")));
    ASSERT_EQ(CallByName(d, u"Item", DISPATCH_PROPERTYPUT, {VariantOfLong(4), itemValue.Get()}, nullptr), S_OK);
    ASSERT_EQ(early->get_Item(4, r.Receive()), S_OK);
    // The index arrives as 4.4 and is converted to the integer 4, the entry stored just above.
    ASSERT_EQ(CallByName(d, u"Item", DISPATCH_PROPERTYGET, {VariantOfDouble(4.4)}, lr.Ptr()), S_OK);
    EXPECT_EQ(r.ToQString(), QStringLiteral("door"));
    EXPECT_EQ(Text(lr.Get()), QStringLiteral("door"));

    // [in, out] arguments through references.
    double value = 2.5;
    Bstr unit;
    std::int32_t calls = 0;
    ASSERT_EQ(early->Scale(&value, unit.Receive(), &calls), S_OK);
    double lateValue = 2.5;
    BSTR lateUnit = nullptr;
    VARIANT refValue, refUnit;
    // The variants point at the local variables, so what the member writes shows up in lateValue
    // and lateUnit, not in the variants themselves.
    refValue.vt = VT_BYREF | VT_R8;
    refValue.pdblVal = &lateValue;
    refUnit.vt = VT_BYREF | VT_BSTR;
    refUnit.pbstrVal = &lateUnit;
    ASSERT_EQ(CallByName(d, u"Scale", DISPATCH_METHOD, {refValue, refUnit}, lr.Ptr()), S_OK);
    EXPECT_EQ(value, 5.0);
    EXPECT_EQ(lateValue, 5.0);
    EXPECT_EQ(unit.ToQString(), QStringLiteral("m"));
    EXPECT_EQ(QStringFromBstr(lateUnit), QStringLiteral("m"));
    // Both counts are 1 because each object was called once; a counter shared between objects
    // would give 2 on the late-bound side.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lr.Type(), VT_I4);
    EXPECT_EQ(lr.Get().lVal, 1);

    // An [in, out] BSTR the member does not write stays the caller's very string.
    BSTR before = lateUnit;
    ASSERT_EQ(CallByName(d, u"Scale", DISPATCH_METHOD, {refValue, refUnit}, lr.Ptr()), S_OK);
    // Compares pointers, not text: Unit was already "m", so the string must not be freed and
    // allocated again. Value has been doubled a second time, from 5 to 10.
    EXPECT_EQ(lateUnit, before);
    EXPECT_EQ(lateValue, 10.0);
    // A by-reference variant does not own the string it points to, so the caller frees it.
    SysFreeString(lateUnit);

    // A reference of another type is converted there and back.
    std::int32_t whole = 3;
    VARIANT refWhole;
    refWhole.vt = VT_BYREF | VT_I4;
    refWhole.plVal = &whole;
    // The long 3 becomes a double, is doubled to 6.0 and is written back as the long 6. Unit is
    // passed by value here, so the caller has no variable for it to be written back to.
    ASSERT_EQ(CallByName(d, u"Scale", DISPATCH_METHOD, {refWhole, VariantOfLong(0)}, lr.Ptr()), S_OK);
    EXPECT_EQ(whole, 6);

    // Booleans and colours.
    ASSERT_EQ(early->put_Flag(VARIANT_TRUE), S_OK);
    VARIANT_BOOL flag = 0;
    ASSERT_EQ(early->get_Flag(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    Variant trueText(VariantOfString(QStringLiteral("true")));
    // The text "true" is converted on the way in, while the get must return a real VT_BOOL and not
    // the text.
    ASSERT_EQ(CallByName(d, u"Flag", DISPATCH_PROPERTYPUT, {trueText.Get()}, nullptr), S_OK);
    ASSERT_EQ(CallByName(d, u"Flag", DISPATCH_PROPERTYGET, {}, lr.Ptr()), S_OK);
    EXPECT_EQ(lr.Type(), VT_BOOL);
    EXPECT_EQ(lr.Get().boolVal, VARIANT_TRUE);
    ASSERT_EQ(early->put_Color(0x00FF8040), S_OK);
    OLE_COLOR color = 0;
    ASSERT_EQ(early->get_Color(&color), S_OK);
    ASSERT_EQ(CallByName(d, u"Color", DISPATCH_PROPERTYPUT, {VariantOfLong(0x00FF8040)}, nullptr), S_OK);
    ASSERT_EQ(CallByName(d, u"Color", DISPATCH_PROPERTYGET, {}, lr.Ptr()), S_OK);
    EXPECT_EQ(color, 0x00FF8040u);
    // The variant carries the colour as a signed long while the vtable returns it unsigned; the
    // bits are the same.
    EXPECT_EQ(lr.Get().lVal, 0x00FF8040);
}

// Runs every failure through the vtable and then late-bound on one object. Both must report the
// same source, description, help file and help context, differing just in where the result code is
// found.
TEST_F(Calls, FailedMemberBothWays)
{
    auto server = Create();
    ASSERT_TRUE(server);
    struct Case {
        std::int32_t code;
        HRESULT hr;
        const char* description;
        std::uint32_t helpContext;
    };
    // Exceptions without a code of their own arrive as E_UNEXPECTED. The description survives in
    // each row, but a help context appears just where the exception carried one.
    const Case cases[] = {
        {0, E_UNEXPECTED, "Plain failure", 0},
        {1, E_UNEXPECTED, "Drawing not found", kFailureHelpContext},
        {std::int32_t(E_FAIL), E_FAIL, "Failed with its own code", 5},
        {7, E_UNEXPECTED, "Failed with its own code", 5}, // a success code is no failure code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(server->Fail(c.code), c.hr);
        const auto early = TakeErrorDetails();
        ASSERT_TRUE(early);
        // The source is the class's ProgID and the help file is the one given to the server's
        // module, so neither depends on which exception was thrown.
        const ErrorDetails expected{QString::fromUtf16(kProgId), QString::fromLatin1(c.description),
                                    QStringLiteral("testserver.chm"), c.helpContext, {}};
        EXPECT_EQ(*early, expected);

        EXCEPINFO ex;
        Variant result;
        // Late-bound, the return value says merely that the member failed. The member's own code,
        // which the vtable call returned directly, is in ex.scode.
        EXPECT_EQ(CallByName(server.Get(), u"Fail", DISPATCH_METHOD, {VariantOfLong(c.code)}, result.Ptr(), &ex),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(ex.scode, c.hr);
        EXPECT_EQ(QStringFromBstr(ex.bstrDescription), expected.Description);
        EXPECT_EQ(QStringFromBstr(ex.bstrSource), expected.Source);
        EXPECT_EQ(QStringFromBstr(ex.bstrHelpFile), expected.HelpFile);
        EXPECT_EQ(ex.dwHelpContext, c.helpContext);
        // The strings in the EXCEPINFO belong to the caller, so they are freed once the
        // comparisons are done.
        ClearExcepInfo(&ex);
        const auto late = TakeErrorDetails(); // still there for callers that read it
        ASSERT_TRUE(late);
        EXPECT_EQ(*late, expected);
    }
    // A failed retval member leaves its target empty, and the object serves on.
    Bstr r(QStringLiteral("stale"));
    BSTR* slot = r.Receive();
    // 500 lies outside the 0 to 99 range, so the member throws before it has a value to return.
    EXPECT_EQ(server->get_Item(500, slot), DISP_E_BADINDEX);
    EXPECT_EQ(*slot, nullptr);
    // Discards the details of the expected failure so that they don't linger for a later reader.
    TakeErrorDetails();
    // Index 3 was never put, so the default text comes back, which shows that the earlier failures
    // did no lasting harm.
    EXPECT_EQ(server->get_Item(3, r.Receive()), S_OK);
    EXPECT_EQ(r.ToQString(), QStringLiteral("item 3"));
}

// An object belongs to the thread that created it. This test calls it from a second thread by each
// route, then checks from the first that nothing changed.
TEST_F(Calls, AnotherThreadIsRefusedAndTouchesNothing)
{
    auto server = Create();
    ASSERT_TRUE(server);
    Bstr title(QStringLiteral("kept"));
    ASSERT_EQ(server->put_Title(title.Get()), S_OK);

    HRESULT vtablePut = S_OK, vtableGet = S_OK, invoke = S_OK, names = S_OK, query = S_OK;
    // A recognizable pointer that is never dereferenced. With null as the starting value, a
    // cleared target would look the same as an untouched one.
    BSTR sentinel = reinterpret_cast<BSTR>(0x1234);
    BSTR got = sentinel;
    // The thread records its results in outer variables, and the checks wait until after the join.
    // The server is captured by reference, so no reference is added or released from the wrong
    // thread.
    std::thread other([&] {
        Bstr changed(QStringLiteral("changed"));
        vtablePut = server->put_Title(changed.Get());
        vtableGet = server->get_Title(&got);
        Variant v(VariantOfString(QStringLiteral("changed")));
        invoke = CallByName(server.Get(), u"Title", DISPATCH_PROPERTYPUT, {v.Get()}, nullptr);
        DISPID id;
        OLECHAR* n = const_cast<OLECHAR*>(u"Title");
        names = server->GetIDsOfNames(GUID_NULL, &n, 1, 0, &id);
        ComPtr<IDispatch> d;
        // Even QueryInterface is refused, so the other thread cannot get hold of a further
        // interface on the object.
        query = server->QueryInterface(IDispatch::Iid, d.ReceiveVoid());
    });
    other.join();
    EXPECT_EQ(vtablePut, RPC_E_WRONG_THREAD);
    EXPECT_EQ(vtableGet, RPC_E_WRONG_THREAD);
    EXPECT_EQ(got, sentinel); // the retval target was not even cleared
    EXPECT_EQ(invoke, RPC_E_WRONG_THREAD);
    EXPECT_EQ(names, RPC_E_WRONG_THREAD);
    EXPECT_EQ(query, RPC_E_WRONG_THREAD);
    Bstr now;
    // Read on the owning thread, the title is still "kept", so neither the vtable put nor the
    // late-bound one got through.
    ASSERT_EQ(server->get_Title(now.Receive()), S_OK);
    EXPECT_EQ(now.ToQString(), QStringLiteral("kept"));
}

TEST_F(Calls, DispatchRulesAndRefusals)
{
    auto server = Create();
    ASSERT_TRUE(server);
    IDispatch* d = server.Get();

    // Names ignore case; parameter names follow the member; unknown names are marked.
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"sCaLe"), const_cast<OLECHAR*>(u"UNIT"), const_cast<OLECHAR*>(u"Nope")};
    DISPID ids[3] = {};
    // The first name is the member and the ones after it are its parameters, numbered from 0.
    // Scale has Value at 0 and Unit at 1, hence ids[1] is 1.
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 2, 0, ids), S_OK);
    EXPECT_EQ(ids[0], dispScale);
    EXPECT_EQ(ids[1], 1);
    // One unknown name fails the whole call, and its own slot is marked so that the caller can
    // tell which name it was.
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    OLECHAR* unknown[] = {const_cast<OLECHAR*>(u"Concatenate")};
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    // The first argument is reserved and must be GUID_NULL; anything else is refused even before
    // the names matter.
    EXPECT_EQ(d->GetIDsOfNames(IDispatch::Iid, unknown, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);

    struct Case {
        const char* name;
        DISPID dispid;
        std::uint16_t flags;
        // Invoke takes its arguments in reverse, so element 0 is the last parameter. For an Item
        // put that is the value, and the index is element 1.
        std::vector<VARIANT> argsRightToLeft;
        std::uint32_t named; // DISPID_PROPERTYPUT named arguments
        HRESULT hr;
        // The position of the offending argument in that reversed array; 99 means that Invoke must
        // leave the caller's variable alone.
        std::uint32_t argErr;
    };
    // For "second from the right" the value "v" is fine and the index is an error variant, so
    // argErr is 1. Errors not tied to one argument, such as a wrong count or a missing member,
    // leave it at 99.
    const Case cases[] = {
        {"too few", dispConcat, DISPATCH_METHOD, {VariantOfLong(1)}, 0, DISP_E_BADPARAMCOUNT, 99},
        {"too many", dispTitle, DISPATCH_PROPERTYGET, {VariantOfLong(1)}, 0, DISP_E_BADPARAMCOUNT, 99},
        {"uncoercible", dispItem, DISPATCH_PROPERTYGET, {VariantOfError(E_FAIL)}, 0, DISP_E_TYPEMISMATCH, 0},
        {"text no number", dispFail, DISPATCH_METHOD, {VariantOfString(QStringLiteral("x"))}, 0, DISP_E_TYPEMISMATCH, 0},
        {"overflow", dispFail, DISPATCH_METHOD, {VariantOfDouble(1e12)}, 0, DISP_E_OVERFLOW, 0},
        {"second from the right", dispItem, DISPATCH_PROPERTYPUT, {VariantOfString(QStringLiteral("v")), VariantOfError(1)}, 1, DISP_E_TYPEMISMATCH, 1},
        {"put without its named value", dispTitle, DISPATCH_PROPERTYPUT, {VariantOfLong(1)}, 0, DISP_E_PARAMNOTOPTIONAL, 99},
        {"named arguments on a method", dispFail, DISPATCH_METHOD, {VariantOfLong(1)}, 1, DISP_E_NONAMEDARGS, 99},
        {"get of a method only", dispConcat, DISPATCH_PROPERTYGET, {VariantOfLong(1), VariantOfLong(1)}, 0, DISP_E_MEMBERNOTFOUND, 99},
        {"put of a method", dispScale, DISPATCH_PROPERTYPUT, {VariantOfLong(1)}, 1, DISP_E_MEMBERNOTFOUND, 99},
        {"unknown DISPID", 777, DISPATCH_METHOD, {}, 0, DISP_E_MEMBERNOTFOUND, 99},
        {"no flags", dispTitle, 0, {}, 0, DISP_E_MEMBERNOTFOUND, 99},
        {"a get as a method", dispTitle, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, 0, S_OK, 99},
        {"an unknown argument type", dispFail, DISPATCH_METHOD, {[] { VARIANT v; v.vt = 9; return v; }()}, 0, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VARIANT> args = c.argsRightToLeft;
        DISPID named = DISPID_PROPERTYPUT;
        // A property put marks its new value with the named DISPID_PROPERTYPUT. Without named
        // arguments the pointer is null, matching the count of 0.
        DISPPARAMS p{args.empty() ? nullptr : args.data(), c.named ? &named : nullptr, std::uint32_t(args.size()), c.named};
        Variant result;
        std::uint32_t argErr = 99;
        EXPECT_EQ(d->Invoke(c.dispid, GUID_NULL, 0, c.flags, &p, result.Ptr(), nullptr, &argErr), c.hr);
        EXPECT_EQ(argErr, c.argErr);
        // Copying a VARIANT copies just the string pointer, so the case and the copy share one
        // string and it is freed once, here. Other types own nothing, and the made-up type 9 is
        // kept away from VariantClear.
        for (VARIANT& v : args)
            if (v.vt == VT_BSTR)
                VariantClear(&v);
    }

    // Counts that do not match their arrays are refused before anything is read.
    DISPPARAMS broken{nullptr, nullptr, 2, 0};
    // The structure claims two arguments but has no array, so reading them would follow a null
    // pointer.
    EXPECT_EQ(d->Invoke(dispConcat, GUID_NULL, 0, DISPATCH_METHOD, &broken, nullptr, nullptr, nullptr), E_INVALIDARG);
    VARIANT one = VariantOfLong(1);
    // Two named arguments out of one in total cannot be right, and the array of their names is
    // missing as well.
    DISPPARAMS tooManyNamed{&one, nullptr, 1, 2};
    EXPECT_EQ(d->Invoke(dispFail, GUID_NULL, 0, DISPATCH_METHOD, &tooManyNamed, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(d->Invoke(dispFail, GUID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_POINTER);

    // The result variant is cleared before it is written.
    Variant result(VariantOfString(QStringLiteral("previous")));
    ASSERT_EQ(CallByName(d, u"Title", DISPATCH_PROPERTYGET, {}, result.Ptr()), S_OK);
    // The old string was replaced by Title's value. Checking the type is enough here, because the
    // title has not been set on this object.
    EXPECT_EQ(result.Type(), VT_BSTR);
}

TEST_F(Calls, MembersAreListedAndThereIsNoTypeLibrary)
{
    auto server = Create();
    ASSERT_TRUE(server);
    // Starts at 9 so that the 0 checked below must have been written by the call.
    std::uint32_t count = 9;
    EXPECT_EQ(server->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    auto members = ComPtr<ITestServer>(server).As<IDispatchMembers>();
    ASSERT_TRUE(members);
    ASSERT_EQ(members->GetMemberCount(&count), S_OK);
    // Nine DISPIDs, of which Title, Item, Flag and Color each have both a get and a put entry: 9 +
    // 4 = 13.
    EXPECT_EQ(count, 13u);
    DISPID id = 0;
    std::uint16_t kind = 0;
    Bstr name, signature;
    // Indexes count from 0 in the order of the member table: Concat, two for Title, two for Item,
    // then Scale at 5.
    ASSERT_EQ(members->GetMember(5, &id, &kind, name.Receive(), signature.Receive()), S_OK);
    EXPECT_EQ(id, dispScale);
    EXPECT_EQ(kind, DISPATCH_METHOD);
    // The pointer parameters of DoScale appear as [in, out] and its return value follows the
    // colon. The Item put below has no result, so its signature ends at the bracket.
    EXPECT_EQ(signature.ToQString(), QStringLiteral("Scale(Value: double [in, out], Unit: BSTR [in, out]): long"));
    ASSERT_EQ(members->GetMember(4, &id, &kind, name.Receive(), signature.Receive()), S_OK);
    EXPECT_EQ(kind, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(signature.ToQString(), QStringLiteral("Item(Index: long, Value: BSTR)"));
    // With 13 entries the last index is 12, so 13 is the first one refused.
    EXPECT_EQ(members->GetMember(13, &id, &kind, name.Receive(), signature.Receive()), DISP_E_BADINDEX);

    auto support = ComPtr<ITestServer>(server).As<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(ITestServer::Iid), S_OK);
    // S_FALSE is a success code meaning "no", so a caller must compare with S_OK and not test with
    // SUCCEEDED.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IClassFactory::Iid), S_FALSE);
    ComPtr<IClassFactory> none;
    EXPECT_EQ(server->QueryInterface(IClassFactory::Iid, none.ReceiveVoid()), E_NOINTERFACE);
}

// A host site that answers every message with its own answer, or lets the
// server show its own box.
class RecordingSite final : public ComObject<RecordingSite, IHostMessageSite> {
public:
    // The null module means that this object belongs to the test and to no server library.
    RecordingSite() : ComObject(nullptr, {}) {}
    HRESULT ShowMessage(BSTR caption, BSTR text, std::int32_t kind, std::uint32_t buttons, std::int32_t helpContext,
                        std::int32_t defaultButton, std::int32_t* result) override
    {
        // Overwritten on each call, so it shows the latest message. It is recorded even when the
        // site then declines to answer.
        seen = SiteMessage{QStringFromBstr(caption), QStringFromBstr(text), kind, buttons, helpContext, defaultButton};
        // A negative answer makes the site decline with S_FALSE, and the result is left unwritten.
        if (answer < 0)
            return S_FALSE;
        *result = answer;
        return S_OK;
    }
    std::int32_t answer = 6;
    SiteMessage seen;
};

TEST_F(Calls, MessagesGoThroughTheSite)
{
    auto server = Create();
    ASSERT_TRUE(server);
    Bstr question(QStringLiteral("Replace the drawing?"));
    // Starts at 0, which is neither expected answer, so both -1 and 6 must come from the call.
    std::int32_t answer = 0;
    ASSERT_EQ(server->Ask(question.Get(), &answer), S_OK);
    EXPECT_EQ(answer, -1); // no site: its own box

    ComPtr<RecordingSite> site(new RecordingSite, false);
    auto withSite = ComPtr<ITestServer>(server).As<IObjectWithSite>();
    ASSERT_TRUE(withSite);
    ASSERT_EQ(withSite->SetSite(site->Identity()), S_OK);
    ASSERT_EQ(server->Ask(question.Get(), &answer), S_OK);
    // The site's number is handed back unchanged. The fields checked next show that the caption,
    // buttons, help context and default set inside DoAsk reached the site as well.
    EXPECT_EQ(answer, 6);
    EXPECT_EQ(site->seen.Caption, QStringLiteral("Test Server"));
    EXPECT_EQ(site->seen.Text, QStringLiteral("Replace the drawing?"));
    EXPECT_EQ(site->seen.Kind, msg::Confirmation);
    EXPECT_EQ(site->seen.Buttons, msg::Bit(msg::Yes) | msg::Bit(msg::No) | msg::Bit(msg::Cancel));
    EXPECT_EQ(site->seen.HelpContext, 77);
    EXPECT_EQ(site->seen.DefaultButton, msg::No);

    site->answer = -1; // "show your own box"
    ASSERT_EQ(server->Ask(question.Get(), &answer), S_OK);
    // The same -1 as with no site at all: a site that declines has the same effect as a missing
    // one.
    EXPECT_EQ(answer, -1);

    ComPtr<IHostMessageSite> back;
    EXPECT_EQ(withSite->GetSite(IHostMessageSite::Iid, back.ReceiveVoid()), S_OK);
    // The cast picks out the object's IHostMessageSite pointer, the one GetSite was asked for, so
    // equality shows that the same site came back and not a wrapper.
    EXPECT_EQ(back.Get(), static_cast<IHostMessageSite*>(site.Get()));
    ASSERT_EQ(withSite->SetSite(nullptr), S_OK); // releases the site
}

// A sink needs to offer the event interface and nothing more, since no event is ever sent to it.
// Its member table is therefore empty.
class EventSink final : public DispatchObject<EventSink, ITestServerEvents> {
public:
    EventSink() : DispatchObject(nullptr, {}) {}
    static const DispatchTable& Members()
    {
        static const DispatchTable none{std::vector<MemberInfo>{}};
        return none;
    }
};

// Follows one connection point through lookup, connecting, disconnecting and the end of its
// server.
TEST_F(Calls, EventSinksConnectAndNothingIsSent)
{
    auto server = Create();
    ASSERT_TRUE(server);
    auto container = ComPtr<ITestServer>(server).As<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    // ITestServer is implemented by the object but is not an event interface, so there is no
    // connection point for it.
    EXPECT_EQ(container->FindConnectionPoint(ITestServer::Iid, point.Receive()), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(ITestServerEvents::Iid, point.Receive()), S_OK);
    IID iid{};
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, ITestServerEvents::Iid);
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(back.Receive()), S_OK);
    EXPECT_EQ(back.Get(), container.Get());

    ComPtr<EventSink> sink(new EventSink, false);
    ComPtr<RecordingSite> notASink(new RecordingSite, false);
    std::uint32_t cookie = 0;
    // The recording site is a valid COM object that does not offer ITestServerEvents, so it is
    // turned away when it tries to connect.
    EXPECT_EQ(point->Advise(notASink->Identity(), &cookie), CONNECT_E_CANNOTCONNECT);
    ASSERT_EQ(point->Advise(sink->Identity(), &cookie), S_OK);
    // The refused attempt did not use up a number, so the first real connection gets 1.
    EXPECT_EQ(cookie, 1u);
    EXPECT_EQ(point->Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // A cookie works once: after the disconnection the same number is unknown.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(point->Advise(sink->Identity(), &cookie), S_OK);
    // Numbers are not used again, so a stale cookie 1 cannot disconnect the newer sink.
    EXPECT_EQ(cookie, 2u);

    // The point outlives its container safely.
    back.Reset();
    container.Reset();
    // back, container and server all refer to the same object, so each must be reset before it is
    // destroyed. Its destructor then detaches the point, which lives on through the reference held
    // here.
    server.Reset();
    EXPECT_EQ(point->GetConnectionPointContainer(back.Receive()), E_UNEXPECTED);
}

} // namespace
