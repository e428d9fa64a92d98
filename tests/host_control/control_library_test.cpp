// libPlanquillXL.so as a host meets it: loaded by path, its five exports,
// registration per user and per machine, and the control created by ProgID.
#include "host_control/com_control.h"

#include "platform/com/error_info.h"
#include "platform/imaging/blank_sheet.h"
#include "platform/com/loader.h"
#include "platform/com/registration.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <optional>

using namespace platform::com;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

namespace {

// The keys name no hive, so the tests pair the same path with HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE to tell the two kinds of registration apart.
const QString kClassKey = QStringLiteral("Software\\Classes\\CLSID\\{E5674495-FD52-44A0-A50A-719309FCEDF9}");
const QString kProgIdKey = QStringLiteral("Software\\Classes\\PlanquillXL.IPlanquill_IF");

// The registered server path is compared with this result as plain text, so symbolic links and dot
// segments have to be resolved first. QFileInfo gives an empty string when the file does not
// exist.
QString libraryPath()
{
    return QFileInfo(QStringLiteral(PQ_CONTROL_LIBRARY)).canonicalFilePath();
}

// The cast is unchecked: Fn must match the real signature of the named export. Callers invoke the
// result directly, so a missing export has to show up in the export test first. Each call goes
// through LoadServerLibrary again, and the lock test depends on reaching the same module state
// each time.
template <class Fn>
Fn entry(const char* name)
{
    return reinterpret_cast<Fn>(ServerEntryPoint(LoadServerLibrary(libraryPath()), name));
}

class ControlLibrary : public ::testing::Test {
protected:
    // Both hives are files in a directory of the test's own, and the COM layer is pointed at them
    // before the test body runs, so no test starts with keys left by another.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = platform::RegistryStore::OnFiles(dir.filePath("user.reg"), dir.filePath("machine.reg"));
        SetClassStore(store);
    }
    void TearDown() override
    {
        // The store is detached before the fixture's members go away. The error details are taken
        // and dropped so that a failure provoked here is not read by a later test.
        SetClassStore(nullptr);
        TakeErrorDetails();
    }
    // Returns nullopt for a missing key or a missing value, which keeps both apart from a value
    // that exists but is empty. Without a name it reads the key's default value.
    std::optional<QString> value(platform::HKEY root, const QString& key, const QString& name = QString()) const
    {
        platform::Registry reg(store);
        reg.setRootKey(root);
        if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name))
            return std::nullopt;
        return reg.ReadString(name);
    }

    // Declared before the store because members are destroyed in reverse order: the fixture lets
    // go of the store before the directory with its hive files is deleted.
    QTemporaryDir dir;
    std::shared_ptr<platform::RegistryStore> store;
};

TEST_F(ControlLibrary, ExportsTheFiveEntryPointsAndNothingElse)
{
    void* library = LoadServerLibrary(libraryPath());
    ASSERT_NE(library, nullptr);
    for (const char* name : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer",
                             "DllInstall"})
        EXPECT_NE(ServerEntryPoint(library, name), nullptr) << name;
    // The layers inside keep their symbols to themselves.
    EXPECT_EQ(dlsym(library, "_ZN12host_control13ControlModuleEv"), nullptr);
    EXPECT_EQ(ServerEntryPoint(library, "qt_plugin_instance"), nullptr);
}

TEST_F(ControlLibrary, ClassObjectOnlyForTheControl)
{
    auto get = entry<DllGetClassObjectFn>("DllGetClassObject");
    ComPtr<IClassFactory> factory;
    // An interface id is a well-formed GUID but not a class id, so this shows that the class id
    // itself is checked.
    EXPECT_EQ(get(host_control::IIPlanquill_IF::Iid, IClassFactory::Iid, factory.ReceiveVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(get(host_control::CLSID_IPlanquill_IF, IClassFactory::Iid, factory.ReceiveVoid()), S_OK);
    EXPECT_TRUE(factory);
    // The factory is still held here, yet the library reports that it can unload. Only the server
    // lock changes the answer: S_FALSE after LockServer(1), S_OK again after LockServer(0).
    EXPECT_EQ(entry<DllCanUnloadNowFn>("DllCanUnloadNow")(), S_OK);
    factory->LockServer(1);
    EXPECT_EQ(entry<DllCanUnloadNowFn>("DllCanUnloadNow")(), S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(entry<DllCanUnloadNowFn>("DllCanUnloadNow")(), S_OK);
}

TEST_F(ControlLibrary, InstallPerUserInAnyCaseLeavesTheMachineAlone)
{
    auto install = entry<DllInstallFn>("DllInstall");
    // Each pass ends with the keys removed, so the next spelling has to create them itself and
    // cannot succeed on leftovers.
    for (const char16_t* line : {u"user", u"USER", u"uSeR"}) {
        SCOPED_TRACE(QString::fromUtf16(line).toStdString());
        ASSERT_EQ(install(1, line), S_OK);
        EXPECT_EQ(value(HKEY_CURRENT_USER, kClassKey + "\\InprocServer32"), libraryPath());
        EXPECT_EQ(value(HKEY_CURRENT_USER, kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(value(HKEY_CURRENT_USER, kClassKey + "\\ProgID"), "PlanquillXL.IPlanquill_IF");
        EXPECT_EQ(value(HKEY_CURRENT_USER, kClassKey + "\\TypeLib"), "{E9519F0F-4A66-4DDE-8865-98FD028961E0}");
        EXPECT_TRUE(store->KeyExists(HKEY_CURRENT_USER, kClassKey + "\\Control"));
        EXPECT_EQ(value(HKEY_CURRENT_USER, kProgIdKey + "\\CLSID"), "{E5674495-FD52-44A0-A50A-719309FCEDF9}");
        // Software is the top of the path used for registration, so its absence rules out any key
        // below it in the machine hive.
        EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));
        EXPECT_EQ(InprocServerPath(host_control::CLSID_IPlanquill_IF), libraryPath());

        ASSERT_EQ(install(0, line), S_OK);
        EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, kClassKey));
        EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, kProgIdKey));
    }
}

TEST_F(ControlLibrary, PerMachineRegistrationAndUnregistration)
{
    // The calls are paired crosswise: what DllInstall registers is removed by DllUnregisterServer,
    // and what DllRegisterServer registers is removed by DllInstall. A null command line must
    // therefore mean the machine, as "machine" does.
    ASSERT_EQ(entry<DllInstallFn>("DllInstall")(1, u"machine"), S_OK);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, kClassKey + "\\InprocServer32"), libraryPath());
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID")));
    ASSERT_EQ(entry<DllUnregisterServerFn>("DllUnregisterServer")(), S_OK);
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, kClassKey));

    ASSERT_EQ(entry<DllRegisterServerFn>("DllRegisterServer")(), S_OK);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, kClassKey + "\\InprocServer32"), libraryPath());
    ASSERT_EQ(entry<DllInstallFn>("DllInstall")(0, nullptr), S_OK);
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
}

TEST_F(ControlLibrary, AReadOnlyMachineHiveFailsWithoutPartialKeys)
{
    store->SetAccess(HKEY_LOCAL_MACHINE, platform::HiveAccess::ReadOnly);
    EXPECT_EQ(entry<DllRegisterServerFn>("DllRegisterServer")(), E_FAIL);
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));
    // Taken before the second failing call, so the text checked belongs to DllRegisterServer.
    const auto error = TakeErrorDetails();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Description.contains("read-only")) << error->Description.toStdString();
    EXPECT_EQ(entry<DllInstallFn>("DllInstall")(1, u"machine"), E_FAIL);
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));
    // A refused machine registration must not fall back to the user hive.
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID")));
}

// The control created by ProgID from its registration: its form reads the
// install folder back from the same registration. The library keeps its own
// copy of the settings layer, which finds the hives through the environment.
// The takeoff window shows a missing drawing on a blank sheet from the folder
// of the help pages, which is the control library's folder.
TEST_F(ControlLibrary, TheBlankSheetsLieBesideTheLibrary)
{
    const QDir folder = QFileInfo(libraryPath()).absoluteDir();
    int count = 0;
    const platform::imaging::BlankSheet* sheets = platform::imaging::BlankSheets(count);
    // The count comes back through the reference argument and bounds the loop below.
    ASSERT_EQ(count, 5);
    for (int i = 0; i < count; ++i) {
        const QFileInfo sheet(folder.filePath(QString::fromLatin1(sheets[i].FileName)));
        EXPECT_TRUE(sheet.isFile()) << sheet.filePath().toStdString();
        EXPECT_GT(sheet.size(), 0);
    }
}

TEST_F(ControlLibrary, CreatedByProgIdFindsItsInstallFolder)
{
    // The variables must be set before the default hive files are asked for and before the library
    // installs, so that the test and the library arrive at the same files.
    std::vector<std::pair<const char*, QString>> vars{
        {"XDG_CONFIG_HOME", dir.filePath("config")},
        {"PLANQUILL_MACHINE_REGISTRY", dir.filePath("machine")},
        {"PLANQUILL_LOCALAPPDATA", dir.filePath("user")},
        {"PLANQUILL_DOCUMENTS", dir.filePath("docs")},
        {"PLANQUILL_COMMONDOCUMENTS", dir.filePath("public")},
        {"PLANQUILL_COMMONAPPDATA", dir.filePath("common")},
    };
    std::vector<std::optional<QByteArray>> old;
    for (const auto& [name, v] : vars) {
        const char* o = std::getenv(name);
        // The text is copied because setenv may invalidate the pointer from getenv. Nullopt marks
        // a variable that was not set, which is later unset rather than restored as empty.
        old.push_back(o ? std::optional<QByteArray>(o) : std::nullopt);
        setenv(name, v.toLocal8Bit().constData(), 1);
    }
    store = platform::RegistryStore::OnFiles(platform::RegistryStore::DefaultUserHiveFile(),
                                             platform::RegistryStore::DefaultMachineHiveFile());
    SetClassStore(store);
    ASSERT_EQ(entry<DllInstallFn>("DllInstall")(1, u"user"), S_OK);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"PlanquillXL.IPlanquill_IF", &clsid), S_OK);
    EXPECT_EQ(clsid, host_control::CLSID_IPlanquill_IF);
    {
        // The inner scope releases the control before the last unload check. While it lives
        // DllCanUnloadNow gives S_FALSE, which a factory alone does not cause.
        ComPtr<IDispatch> control;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::Iid, control.ReceiveVoid()), S_OK)
            << (TakeErrorDetails() ? "" : "no error info");
        OLECHAR* names[] = {const_cast<OLECHAR*>(u"installpath")};
        DISPID id = 0;
        ASSERT_EQ(control->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
        DISPPARAMS none;
        Variant result;
        ASSERT_EQ(control->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.Ptr(), nullptr, nullptr), S_OK);
        // The property ends with a slash and absolutePath does not: a library at /a/b/lib.so gives
        // "/a/b/".
        EXPECT_EQ(QStringFromBstr(result.Get().bstrVal), QFileInfo(libraryPath()).absolutePath() + "/");
        EXPECT_EQ(entry<DllCanUnloadNowFn>("DllCanUnloadNow")(), S_FALSE);
    }
    EXPECT_EQ(entry<DllCanUnloadNowFn>("DllCanUnloadNow")(), S_OK);
    // Unregistering comes before the variables are restored, while the library still finds the
    // temporary hives.
    EXPECT_EQ(entry<DllInstallFn>("DllInstall")(0, u"user"), S_OK);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (old[i])
            setenv(vars[i].first, old[i]->constData(), 1);
        else
            unsetenv(vars[i].first);
    }
}

} // namespace
