// Class registration in the per-user and machine hives, and the lookups.
#include "platform/com/error_info.h"
#include "platform/com/registration.h"
#include "platform/settings/registry_store.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace platform::com;
using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using platform::RegistryStore;

namespace {

// Both literals are well formed, so the parse results are dereferenced at once. kKey spells the
// same GUID as kClass, and the two have to be changed together.
const CLSID kClass = *ParseGuid(u"{11112222-3333-4444-5555-666677778888}");
const CLSID kOther = *ParseGuid(u"{AAAABBBB-CCCC-DDDD-EEEE-FFFF00001111}");
const QString kKey = QStringLiteral("Software\\Classes\\CLSID\\{11112222-3333-4444-5555-666677778888}");

// Each test gets an empty registry in memory, installed as the class store that registration and
// lookups work on; the checks read the same store directly.
class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = RegistryStore::InMemory();
        SetClassStore(store);
    }
    void TearDown() override { SetClassStore(nullptr); }

    // Fills in each part that the key checks look for. Tests vary the path here and change the
    // class or ProgID on the copy they get.
    ClassRegistration reg(const QString& path = QStringLiteral("/opt/srv/libserver.so")) const
    {
        ClassRegistration r;
        r.Clsid = kClass;
        r.Description = QStringLiteral("Test Server");
        r.ProgId = QStringLiteral("Test.Server");
        r.LibraryPath = path;
        r.Control = true;
        r.MiscStatus = 0;
        r.TypeLib = kOther;
        r.Version = QStringLiteral("1.0");
        return r;
    }

    QString value(platform::HKEY root, const QString& path, const QString& name = {}) const
    {
        platform::RegValue v;
        if (store->ReadValue(root, path, name, v) != platform::RegStatus::Ok)
            return QStringLiteral("<none>");
        // The data is UTF-16, two bytes to a character, so half the byte count is the length. A
        // terminating zero in the data would count as a character and make the comparisons fail.
        return QString(reinterpret_cast<const QChar*>(v.data.constData()), v.data.size() / 2);
    }

    QStringList subkeys(platform::HKEY root, const QString& path) const
    {
        QStringList names;
        store->GetKeyNames(root, path, names);
        return names;
    }

    std::shared_ptr<RegistryStore> store;
};

TEST_F(Registration, PerUserWritesTheClassAndProgIdKeysOfTheUserHiveOnly)
{
    ASSERT_EQ(RegisterClass(reg(), RegistrationScope::PerUser), S_OK);
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey), QStringLiteral("Test Server"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey + QStringLiteral("\\InprocServer32")), QStringLiteral("/opt/srv/libserver.so"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey + QStringLiteral("\\ProgID")), QStringLiteral("Test.Server"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey + QStringLiteral("\\MiscStatus")), QStringLiteral("0"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey + QStringLiteral("\\TypeLib")),
              QStringLiteral("{AAAABBBB-CCCC-DDDD-EEEE-FFFF00001111}"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Version")), QStringLiteral("1.0"));
    // Control is a marker: the key's presence is what counts, so no value is read.
    EXPECT_TRUE(store->KeyExists(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Control")));
    EXPECT_EQ(value(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\Test.Server\\CLSID")),
              QStringLiteral("{11112222-3333-4444-5555-666677778888}"));
    // The machine hive must not even gain the top key, which would show a stray write anywhere
    // below it.
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));

    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(u"test.server", &found), S_OK); // key names ignore case
    EXPECT_EQ(found, kClass);
    EXPECT_EQ(InprocServerPath(kClass), QStringLiteral("/opt/srv/libserver.so"));
    EXPECT_EQ(ProgIdOfClass(kClass), QStringLiteral("Test.Server"));
}

// The machine entry answers while it stands alone, the per-user entry hides it, and removing the
// per-user entry brings it back.
TEST_F(Registration, MachineHiveAndThePerUserEntryWinning)
{
    ASSERT_EQ(RegisterClass(reg(QStringLiteral("/usr/lib/machine.so")), RegistrationScope::Machine), S_OK);
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));
    EXPECT_EQ(InprocServerPath(kClass), QStringLiteral("/usr/lib/machine.so"));
    ASSERT_EQ(RegisterClass(reg(QStringLiteral("/home/u/user.so")), RegistrationScope::PerUser), S_OK);
    EXPECT_EQ(InprocServerPath(kClass), QStringLiteral("/home/u/user.so"));
    // This registration names a different library path from the one stored, yet the entry goes:
    // removal does not depend on the path.
    ASSERT_EQ(UnregisterClass(reg(), RegistrationScope::PerUser), S_OK);
    EXPECT_EQ(InprocServerPath(kClass), QStringLiteral("/usr/lib/machine.so"));
}

TEST_F(Registration, ReadOnlyMachineHiveIsRefusedWithoutPartialKeys)
{
    store->SetAccess(HKEY_LOCAL_MACHINE, platform::HiveAccess::ReadOnly);
    EXPECT_EQ(RegisterClass(reg(), RegistrationScope::Machine), E_ACCESSDENIED);
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));
    // A refused machine registration does not fall back to the user hive.
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));
    const auto error = TakeErrorDetails();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Description.contains(QStringLiteral("HKEY_LOCAL_MACHINE"))) << error->Description.toStdString();
    EXPECT_EQ(InprocServerPath(kClass), std::nullopt);
    // The user can still register for himself.
    EXPECT_EQ(RegisterClass(reg(), RegistrationScope::PerUser), S_OK);
}

TEST_F(Registration, RelativeLibraryPathIsRefused)
{
    // An empty path, a bare name and a dotted one are refused before a key is created. A relative
    // path would depend on the current directory of the process that loads the library.
    for (const QString& path : {QString(), QStringLiteral("libserver.so"), QStringLiteral("./libserver.so")}) {
        EXPECT_EQ(RegisterClass(reg(path), RegistrationScope::PerUser), E_INVALIDARG);
        EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));
    }
}

TEST_F(Registration, AWriteFailingHalfWayTakesBackWhatItCreated)
{
    // Another class is there before; the failing one must leave it alone.
    ClassRegistration other = reg(QStringLiteral("/opt/other.so"));
    other.Clsid = kOther;
    other.ProgId = QStringLiteral("Other.Server");
    ASSERT_EQ(RegisterClass(other, RegistrationScope::PerUser), S_OK);

    ClassRegistration bad = reg();
    bad.ProgId = QStringLiteral("Bad\nName"); // the store holds no key name with a line break
    EXPECT_EQ(RegisterClass(bad, RegistrationScope::PerUser), REGDB_E_WRITEREGDB);
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, kKey));
    // The CLSID key is shared by both classes, so taking back the failed one must remove its own
    // subkey and leave this parent and the other class in place.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID")),
              QStringList{GuidToString(kOther)});
    EXPECT_EQ(InprocServerPath(kOther), QStringLiteral("/opt/other.so"));
    const auto error = TakeErrorDetails();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Description.startsWith(QStringLiteral("Cannot write HKEY_CURRENT_USER\\Software\\Classes\\Bad")))
        << error->Description.toStdString();

    // Into an empty hive: nothing at all is left.
    ASSERT_EQ(UnregisterClass(other, RegistrationScope::PerUser), S_OK);
    // Field and class store have to change together: registration writes to the class store, while
    // the checks read through the field.
    store = RegistryStore::InMemory();
    SetClassStore(store);
    EXPECT_EQ(RegisterClass(bad, RegistrationScope::PerUser), REGDB_E_WRITEREGDB);
    // Here the failed run had to create the parents as well, so taking back includes them up to
    // Software.
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));

    // A backslash separates registry keys, so this name would make a nested key. It is refused as
    // a bad argument, unlike the line break, which comes back as a failed write.
    bad.ProgId = QStringLiteral("Nested\\Name");
    EXPECT_EQ(RegisterClass(bad, RegistrationScope::PerUser), E_INVALIDARG);
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));
    // Empties the thread's error slot so that these details do not reach a later test.
    TakeErrorDetails();
}

TEST_F(Registration, UnregistrationRemovesOnlyItsOwnKeys)
{
    ClassRegistration other = reg(QStringLiteral("/opt/other.so"));
    other.Clsid = kOther;
    other.ProgId = QStringLiteral("Other.Server");
    ASSERT_EQ(RegisterClass(other, RegistrationScope::PerUser), S_OK);
    ASSERT_EQ(RegisterClass(reg(), RegistrationScope::PerUser), S_OK);
    // Something else added a subkey to this class's key.
    ASSERT_EQ(store->CreateKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Implemented Categories")),
              platform::RegStatus::Ok);

    ASSERT_EQ(UnregisterClass(reg(), RegistrationScope::PerUser), S_OK);
    // The class key survives only because of the foreign subkey; its own subkeys, such as
    // InprocServer32 and ProgID, are gone.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, kKey), QStringList{QStringLiteral("Implemented Categories")});
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\Test.Server")));
    EXPECT_EQ(InprocServerPath(kOther), QStringLiteral("/opt/other.so"));
    EXPECT_EQ(ProgIdOfClass(kOther), QStringLiteral("Other.Server"));
    CLSID c{};
    EXPECT_EQ(CLSIDFromProgID(u"Test.Server", &c), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"Other.Server", &c), S_OK);

    // A ProgID that another class has taken over stays.
    ASSERT_EQ(RegisterClass(reg(), RegistrationScope::PerUser), S_OK);
    // Registering the other class under the same ProgID makes that key point to kOther.
    // Unregistering kClass must then check whom the ProgID names and leave it alone.
    other.ProgId = QStringLiteral("Test.Server");
    ASSERT_EQ(RegisterClass(other, RegistrationScope::PerUser), S_OK);
    ASSERT_EQ(UnregisterClass(reg(), RegistrationScope::PerUser), S_OK);
    EXPECT_EQ(CLSIDFromProgID(u"Test.Server", &c), S_OK);
    EXPECT_EQ(c, kOther);
    // Unregistering what is not there succeeds and changes nothing.
    EXPECT_EQ(UnregisterClass(reg(), RegistrationScope::Machine), S_OK);
}

TEST_F(Registration, ClassStringsAndGuidText)
{
    ASSERT_EQ(RegisterClass(reg(), RegistrationScope::PerUser), S_OK);
    CLSID c{};
    EXPECT_EQ(CLSIDFromString(u"{11112222-3333-4444-5555-666677778888}", &c), S_OK);
    EXPECT_EQ(c, kClass);
    c = {};
    // CLSIDFromString accepts a ProgID as well as GUID text; `c` is reset before, so the match
    // cannot be left over from the previous call.
    EXPECT_EQ(CLSIDFromString(u"Test.Server", &c), S_OK);
    EXPECT_EQ(c, kClass);
    EXPECT_EQ(CLSIDFromString(u"{11112222-3333}", &c), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"No.Such", &c), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"", &c), CO_E_CLASSSTRING);
    // This names a key that does exist under Classes, but a ProgID with a backslash must not reach
    // into the CLSID branch.
    EXPECT_EQ(CLSIDFromProgID(u"CLSID\\{11112222-3333-4444-5555-666677778888}", &c), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &c), E_POINTER);
    TakeErrorDetails();

    OLECHAR buffer[39];
    // The text has 38 characters and needs a 39th place for the terminating zero. A buffer of 38
    // gives 0, and the count returned for 39 includes the zero.
    EXPECT_EQ(StringFromGUID2(kClass, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(kClass, buffer, 39), 39);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("{11112222-3333-4444-5555-666677778888}"));
}

} // namespace
