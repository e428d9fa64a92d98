/*
 * Checks how TQMRSaver and TFormPosSaver keep settings and window positions in an INI file or in
 * the registry. Save and Restore open the chosen store, run the Saving or Restoring handler, in
 * which the value calls are allowed, and close the store again. The form saver adds a rectangle
 * and a window state, scaled between the stored and the screen resolution and checked against the
 * screen, and after Loaded it can hook the showing and closing of its form. The fixture installs a
 * default registry store in memory and a temporary INI path, and overridden screen metrics make
 * the pixel results repeatable.
 */
#include "foundation/qmr_saver.h"

#include "platform/settings/ini_file.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_store.h"
#include "platform/ui/screen.h"
#include "common/test_support.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

const QString kKey = QStringLiteral("Software\\Quorvane\\Planquill XL\\Test Dialog");

// Gives each test its own folder, registry store and owner. The savers are not handed a store, so
// the one in memory has to be installed as the default before they use the registry.
class QMRSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder "sub" is not created here, so writing the settings has to create it.
        ini = dir.filePath(QStringLiteral("sub/Planquill.ini"));
        store = platform::RegistryStore::InMemory();
        platform::RegistryStore::SetDefault(store);
        // The object name serves as the INI section and as the prefix of the error texts, so tests
        // rely on "dlgTest" in both places.
        owner.setObjectName(QStringLiteral("dlgTest"));
    }
    // The default store is shared by the whole program; resetting it keeps the data of one test
    // out of the next.
    void TearDown() override { platform::RegistryStore::SetDefault(nullptr); }

    QString iniText() const { return QString::fromUtf8(testsupport::readFileBytes(ini)); }

    QTemporaryDir dir;
    QString ini;
    std::shared_ptr<platform::RegistryStore> store;
    QObject owner;
};

// Catches Exception and the types derived from it and returns the message. An exception of another
// type passes through and fails the test.
template <class Fn> QString exceptionText(Fn fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST_F(QMRSaverTest, ValueCallsOutsideTheEventsRaise)
{
    TQMRSaver saver(&owner);
    const QString saving = QStringLiteral("Trying to save outside Saving Event");
    const QString restoring = QStringLiteral("Trying to save outside Restoring Event");
    EXPECT_EQ(exceptionText([&] { saver.saveString("a", "b"); }), saving);
    EXPECT_EQ(exceptionText([&] { saver.saveInteger("a", 1); }), saving);
    EXPECT_EQ(exceptionText([&] { saver.saveBool("a", true); }), saving);
    EXPECT_EQ(exceptionText([&] { saver.restoreString("a", "b"); }), restoring);
    EXPECT_EQ(exceptionText([&] { saver.restoreInteger("a", 1); }), restoring);
    EXPECT_EQ(exceptionText([&] { saver.restoreBool("a", true); }), restoring);
    // Outside the events both erase calls give the restoring text, although erasing a value is
    // also allowed while saving, as the INI test does.
    EXPECT_EQ(exceptionText([&] { saver.eraseValue("a"); }), restoring);
    EXPECT_EQ(exceptionText([&] { saver.eraseKey("a"); }), restoring);
    // The texts above say nothing about the type; an exception other than ePosSaverException would
    // leave the test body here and count as a failure.
    try {
        saver.saveString("a", "b");
    } catch (const ePosSaverException&) {
        SUCCEED();
    }
}

TEST_F(QMRSaverTest, MissingFileOrKeyNamesTheOwner)
{
    TQMRSaver saver(&owner);
    // No INI name has been set, so the save is refused before anything opens. The message begins
    // with the owner's name to tell which dialog lacks its setting.
    EXPECT_EQ(exceptionText([&] { saver.Save(); }), QStringLiteral("dlgTest - INI file not assigned."));
    saver.setUseRegistry(true);
    EXPECT_EQ(exceptionText([&] { saver.Restore(); }), QStringLiteral("dlgTest - Registry key not assigned."));
    EXPECT_FALSE(saver.IsOpen());
    // The registry key is still unassigned, so the same call would raise if the saver were
    // enabled.
    saver.setEnabled(false);
    EXPECT_NO_THROW(saver.Save()); // a disabled saver does nothing
}

TEST_F(QMRSaverTest, IniSaveAndRestoreInTheOwnersSection)
{
    TQMRSaver saver(&owner);
    saver.setIniName(ini);
    QStringList events;
    saver.Saving = [&](TObject* sender) {
        EXPECT_EQ(sender, &saver);
        EXPECT_TRUE(saver.IsOpen());
        events << "Saving";
        saver.saveString("Last File", "C:\\dwg\\a.pdf");
        saver.saveInteger("Top Margin", -12);
        saver.saveBool("Auto Update Check", true);
        saver.saveString("Empty", "");
        saver.saveString("Gone", "x");
        // Erased within the same event that wrote it, so "Gone" must not show up in the file text
        // below.
        saver.eraseValue("Gone");
    };
    saver.AfterSaving = [&](TObject*) {
        EXPECT_FALSE(saver.IsOpen()); // the file is closed first
        events << "AfterSaving";
    };
    saver.Save();
    EXPECT_EQ(events, (QStringList{"Saving", "AfterSaving"}));
    // Compares the whole file, which fixes the format: CRLF line ends, entries in the order of
    // writing, a bool as 1 and an empty string as a bare "Empty=".
    EXPECT_EQ(iniText(), QStringLiteral("[dlgTest]\r\nLast File=C:\\dwg\\a.pdf\r\nTop Margin=-12\r\n"
                                        "Auto Update Check=1\r\nEmpty=\r\n"));

    saver.Restoring = [&](TObject*) {
        events << "Restoring";
        EXPECT_EQ(saver.restoreString("Last File", "-"), QStringLiteral("C:\\dwg\\a.pdf"));
        EXPECT_EQ(saver.restoreString("Empty", "default"), QString()); // present but empty
        EXPECT_EQ(saver.restoreString("Missing", "default"), QStringLiteral("default"));
        EXPECT_EQ(saver.restoreInteger("Top Margin", 0), -12);
        // Text that is not a number gives the default 5 and raises nothing.
        EXPECT_EQ(saver.restoreInteger("Last File", 5), 5);
        EXPECT_TRUE(saver.restoreBool("Auto Update Check", false));
        // With an INI file eraseKey takes the name of a whole section, here the one that is open;
        // with the registry it takes a subkey.
        EXPECT_TRUE(saver.eraseKey("dlgTest"));
    };
    saver.Restore();
    EXPECT_EQ(events.last(), QStringLiteral("Restoring"));
    EXPECT_FALSE(platform::IniFile(ini).SectionExists("dlgTest"));
}

TEST_F(QMRSaverTest, IniSectionSwitchesWhileOpen)
{
    TQMRSaver saver(&owner);
    saver.setIniName(ini);
    saver.setIniSection("First");
    saver.Saving = [&](TObject*) {
        saver.saveInteger("a", 1);
        // Takes effect at once: a goes to First and b to Second, with no need to close the store
        // in between.
        saver.setIniSection("Second");
        saver.saveInteger("b", 2);
    };
    saver.Save();
    platform::IniFile f(ini);
    EXPECT_EQ(f.ReadInteger("First", "a", 0), 1);
    EXPECT_EQ(f.ReadInteger("Second", "b", 0), 2);
    EXPECT_FALSE(f.ValueExists("First", "b"));
}

TEST_F(QMRSaverTest, StoreIsClosedAndAfterSavingFiresWhenSavingFails)
{
    TQMRSaver saver(&owner);
    saver.setIniName(ini);
    int after = 0;
    // The handler raises while the store is open. The error has to reach the caller of Save, but
    // only after the store is closed and AfterSaving has run.
    saver.Saving = [&](TObject*) { throw Exception("boom"); };
    saver.AfterSaving = [&](TObject*) { ++after; };
    EXPECT_EQ(exceptionText([&] { saver.Save(); }), QStringLiteral("boom"));
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(saver.IsOpen());
    // A failing restore follows the same rule: the store is closed and the error passed on.
    saver.Restoring = [&](TObject*) { throw Exception("bad"); };
    EXPECT_EQ(exceptionText([&] { saver.Restore(); }), QStringLiteral("bad"));
    EXPECT_FALSE(saver.IsOpen());
}

TEST_F(QMRSaverTest, RegistrySaveAndRestoreWithoutAfterSaving)
{
    TQMRSaver saver(&owner);
    saver.setUseRegistry(true);
    saver.setRegKey(kKey); // no root assigned: the current user's hive
    QStringList events;
    saver.Saving = [&](TObject*) {
        events << "Saving";
        saver.saveString("Name", "value");
        saver.saveString("Blank", "");
        saver.saveInteger("Count", 42);
        saver.saveBool("Flag", true);
        saver.saveString("Gone", "x");
        saver.eraseValue("Gone");
    };
    saver.AfterSaving = [&](TObject*) { events << "AfterSaving"; };
    saver.Save();
    // AfterSaving was assigned but must not run: it belongs to saving in an INI file.
    EXPECT_EQ(events, QStringList{"Saving"});

    // Reads the same store through a plain Registry object, so the check does not depend on the
    // saver's own reading.
    platform::Registry reg(store);
    reg.setRootKey(platform::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Name"), QStringLiteral("value"));
    EXPECT_EQ(reg.ReadInteger("Count"), 42);
    EXPECT_FALSE(reg.ValueExists("Gone"));
    // Gives eraseKey in the handler below a subkey to remove.
    reg.CreateKey("Sub");
    reg.CloseKey();

    saver.Restoring = [&](TObject*) {
        events << "Restoring";
        EXPECT_EQ(saver.restoreString("Name", "d"), QStringLiteral("value"));
        // In the registry an empty string counts as missing and gives the default, whereas the INI
        // file above returned the empty string itself.
        EXPECT_EQ(saver.restoreString("Blank", "default"), QStringLiteral("default"));
        EXPECT_EQ(saver.restoreString("Blank", ""), QString());
        EXPECT_EQ(saver.restoreString("Count", "d"), QStringLiteral("d")); // another type
        EXPECT_EQ(saver.restoreInteger("Count", 0), 42);
        EXPECT_EQ(saver.restoreInteger("Name", 7), 7);
        EXPECT_EQ(saver.restoreInteger("Missing", 7), 7);
        EXPECT_TRUE(saver.restoreBool("Flag", false));
        EXPECT_FALSE(saver.restoreBool("Missing", false));
        // The name is relative to the saver's registry key, so this removes Sub below kKey and
        // leaves the key itself.
        EXPECT_TRUE(saver.eraseKey("Sub"));
        EXPECT_FALSE(saver.eraseKey("No Such Sub"));
    };
    saver.Restore();
    EXPECT_EQ(events.last(), QStringLiteral("Restoring"));
    EXPECT_FALSE(store->KeyExists(platform::HKEY_CURRENT_USER, kKey + "\\Sub"));
}

TEST_F(QMRSaverTest, RegistryRootIsMappedFromTheEnumeration)
{
    TQMRSaver saver(&owner);
    EXPECT_EQ(saver.RegRootKeyHandle(), platform::HKEY_CURRENT_USER);
    saver.setRegRootKey(_LOCAL_MACHINE);
    EXPECT_EQ(saver.RegRootKeyHandle(), platform::HKEY_LOCAL_MACHINE);
    saver.setRegRootKey(_DYN_DATA);
    EXPECT_EQ(saver.RegRootKeyHandle(), platform::HKEY_DYN_DATA);
    // Set back after the mapping check, so that the save below goes to the local machine.
    saver.setRegRootKey(_LOCAL_MACHINE);
    saver.setUseRegistry(true);
    saver.setRegKey(kKey);
    saver.Saving = [&](TObject*) { saver.saveInteger("x", 3); };
    saver.Save();
    EXPECT_TRUE(store->KeyExists(platform::HKEY_LOCAL_MACHINE, kKey));
    EXPECT_FALSE(store->KeyExists(platform::HKEY_CURRENT_USER, kKey));
}

TEST_F(QMRSaverTest, RegistryWriteFailuresDoNotStopSaving)
{
    // Created while the hive can still be written, so that the later failures concern the values
    // and not a missing key.
    store->CreateKey(platform::HKEY_CURRENT_USER, kKey);
    store->SetAccess(platform::HKEY_CURRENT_USER, platform::HiveAccess::ReadOnly);
    TQMRSaver saver(&owner);
    saver.setUseRegistry(true);
    saver.setRegKey(kKey);
    bool reachedEnd = false;
    saver.Saving = [&](TObject*) {
        saver.saveString("a", "b");
        saver.saveInteger("c", 1);
        // Set only if neither save call raised: a refused registry write must not cut off the rest
        // of the handler.
        reachedEnd = true;
    };
    EXPECT_NO_THROW(saver.Save());
    EXPECT_TRUE(reachedEnd);
    platform::RegValue v;
    EXPECT_NE(store->ReadValue(platform::HKEY_CURRENT_USER, kKey, "a", v), platform::RegStatus::Ok);
}

// ---------------------------------------------------------------------------

namespace {
// A form with its saver and a default rectangle whose edges are 10, 20, 310 and 220. Tests
// recognise a fallback by these numbers, so changing them here changes many expectations.
struct FormFixture {
    explicit FormFixture(const QString& iniName)
    {
        form.setObjectName(QStringLiteral("dlgForm"));
        // The form is the parent and deletes the saver, so a test must not delete it.
        saver = new TFormPosSaver(&form);
        saver->setIniName(iniName);
        saver->setDefaultLeft(10);
        saver->setDefaultTop(20);
        saver->setDefaultWidth(300);
        saver->setDefaultHeight(200);
    }
    QWidget form;
    TFormPosSaver* saver; // owned by the form
};

// Writes under "dlgForm", which has to match the object name that FormFixture gives its form;
// otherwise the saver would find nothing stored.
void writeSection(const QString& ini, std::initializer_list<std::pair<const char*, int>> values)
{
    platform::IniFile f(ini);
    for (auto [k, v] : values)
        f.WriteInteger("dlgForm", k, v);
}
} // namespace

TEST_F(QMRSaverTest, FirstRestoreUsesTheDefaultRectangle)
{
    // The values are the resolution, the screen width and height, and the pixel ratio. The
    // override exists before the saver so that the restore sees this screen.
    platform::ScreenMetricsOverride screen({144, 1920, 1080, 1.5});
    FormFixture f(ini);
    int restoring = 0;
    f.saver->Restoring = [&](TObject*) { ++restoring; };
    f.saver->Restore();
    EXPECT_TRUE(f.saver->FirstRestore());
    // The edges are derived from the sizes: 10 + 300 = 310 and 20 + 200 = 220. At 144 the scaled
    // left edge would be 15, so 10 shows that defaults are used as they stand with an INI file.
    EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{10, 20, 310, 220})); // not scaled
    EXPECT_EQ(f.saver->WindowPlacement().showCmd, 1);
    // The event also runs when no position was stored, so a form can still load its other values.
    EXPECT_EQ(restoring, 1);
}

TEST_F(QMRSaverTest, RestoreScalesEachValueWithHalvesToEven)
{
    struct Case {
        int screenPpi;
        int storePpi;
        int left, top, width, height;
        TPlacementRect expected;
    };
    // Each value is multiplied by the screen resolution and divided by the stored one. Position
    // and size are rounded separately and then added: in the third row the right edge is 122 + 502
    // = 624, whereas scaling 98 + 402 = 500 as a whole would give 625.
    const Case cases[] = {
        {144, 96, 100, 50, 400, 300, {150, 75, 750, 525}},
        {96, 96, 100, 50, 400, 300, {100, 50, 500, 350}},
        {120, 96, 98, 102, 402, 306, {122, 128, 122 + 502, 128 + 382}}, // 122.5 -> 122, 127.5 -> 128, 502.5 -> 502, 382.5 -> 382
        {96, 144, 150, 75, 600, 450, {100, 50, 500, 350}},
        {144, 0, 100, 50, 400, 300, {150, 75, 750, 525}}, // PixelsPerInch <= 0 counts as 96
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenPpi * 1000 + c.storePpi);
        QFile::remove(ini);
        writeSection(ini, {{"Left", c.left}, {"Top", c.top}, {"Width", c.width}, {"Height", c.height}});
        // Large enough that no row touches the limits of the screen; only the scaling is under
        // test.
        platform::ScreenMetricsOverride screen({c.screenPpi, 3000, 2000, c.screenPpi / 96.0});
        FormFixture f(ini);
        f.saver->setPixelsPerInch(c.storePpi);
        f.saver->Restore();
        EXPECT_FALSE(f.saver->FirstRestore());
        EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, c.expected);
    }
}

TEST_F(QMRSaverTest, StoredAt96OpensScaledAt144AndSavesBackUnchanged)
{
    writeSection(ini, {{"Left", 100}, {"Top", 60}, {"Width", 402}, {"Height", 301}, {"WindowState", 0}});
    platform::ScreenMetricsOverride screen({144, 1920, 1080, 1.5});
    FormFixture f(ini);
    f.saver->Restore();
    // The width is 402 * 1.5 = 603; the height is 301 * 1.5 = 451.5, which rounds to the even 452.
    EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{150, 90, 150 + 603, 90 + 452}));
    f.saver->PlaceWindow();
    EXPECT_EQ(f.form.geometry(), QRect(100, 60, 402, 301)); // Qt's logical pixels: scaled once
    // Going back, 452 / 1.5 is about 301.3 and rounds to 301, so opening and closing a window does
    // not make its stored size drift.
    f.saver->Save();
    platform::IniFile file(ini);
    EXPECT_EQ(file.ReadInteger("dlgForm", "Left", 0), 100);
    EXPECT_EQ(file.ReadInteger("dlgForm", "Top", 0), 60);
    EXPECT_EQ(file.ReadInteger("dlgForm", "Width", 0), 402);
    EXPECT_EQ(file.ReadInteger("dlgForm", "Height", 0), 301);
}

TEST_F(QMRSaverTest, OffScreenPositionsResetAndOversizeIsCentred)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    struct Case {
        int left, top, width, height;
        TPlacementRect expected;
    };
    // Two reactions are told apart. A left or top edge outside the screen discards the stored
    // rectangle for the default one. A rectangle that starts on the screen but reaches past it is
    // cut to the screen size and centred: 1200 wide becomes 1000, and the top becomes (800 - 300)
    // / 2 = 250.
    const Case cases[] = {
        {-50, 10, 100, 100, {10, 20, 310, 220}},   // left off screen: default rectangle
        {10, -1, 100, 100, {10, 20, 310, 220}},    // top off screen
        {1001, 10, 100, 100, {10, 20, 310, 220}},  // beyond the right edge
        {10, 801, 100, 100, {10, 20, 310, 220}},   // below the bottom
        {100, 100, 1200, 300, {0, 250, 1000, 550}}, // wider than the screen: cut and centred
        {900, 700, 200, 200, {400, 300, 600, 500}}, // reaching past the corner: centred
        {0, 0, 1000, 800, {0, 0, 1000, 800}},       // exactly the screen stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left * 10000 + c.top);
        QFile::remove(ini);
        writeSection(ini, {{"Left", c.left}, {"Top", c.top}, {"Width", c.width}, {"Height", c.height}});
        FormFixture f(ini);
        f.saver->Restore();
        EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, c.expected);
    }
}

TEST_F(QMRSaverTest, WindowStateIsRestoredAndSaved)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    // Stored states 0, 1 and 2 become show commands 1, 2 and 3; a number outside that range, such
    // as 7 or -1, counts as normal.
    const std::pair<int, int> states[] = {{0, 1}, {1, 2}, {2, 3}, {7, 1}, {-1, 1}};
    for (auto [stored, showCmd] : states) {
        QFile::remove(ini);
        writeSection(ini, {{"Left", 5}, {"Top", 5}, {"Width", 50}, {"Height", 50}, {"WindowState", stored}});
        FormFixture f(ini);
        f.saver->Restore();
        EXPECT_EQ(f.saver->WindowPlacement().showCmd, showCmd) << stored;
        EXPECT_EQ(int(f.saver->WindowState()), showCmd - 1) << stored;
    }

    QFile::remove(ini);
    FormFixture f(ini);
    f.form.setGeometry(10, 10, 200, 100);
    f.form.setWindowState(Qt::WindowMaximized);
    f.saver->Save();
    // The default of -1 separates a missing entry from the expected 2.
    EXPECT_EQ(platform::IniFile(ini).ReadInteger("dlgForm", "WindowState", -1), 2);
}

TEST_F(QMRSaverTest, SaveWithoutPlacementUsesTheFormGeometry)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    writeSection(ini, {{"Left", 30}, {"Top", 40}, {"Width", 250}, {"Height", 150}});
    FormFixture f(ini);
    // Without placement a restore sets the geometry of the form directly, so no PlaceWindow call
    // is needed before the check below.
    f.saver->setUsePlacement(false);
    f.saver->Restore();
    EXPECT_EQ(f.form.geometry(), QRect(30, 40, 250, 150));
    // Each number differs by one from the stored one, so the file shows that saving reads the form
    // and not the values restored before.
    f.form.setGeometry(31, 41, 251, 151);
    QStringList events;
    f.saver->Saving = [&](TObject*) { events << "Saving"; };
    f.saver->AfterSaving = [&](TObject*) { events << "AfterSaving"; };
    f.saver->Save();
    // A form saver on an INI file still runs both events, in this order.
    EXPECT_EQ(events, (QStringList{"Saving", "AfterSaving"}));
    platform::IniFile file(ini);
    EXPECT_EQ(file.ReadInteger("dlgForm", "Left", 0), 31);
    EXPECT_EQ(file.ReadInteger("dlgForm", "Height", 0), 151);
    EXPECT_EQ(file.ReadInteger("dlgForm", "WindowState", -1), 0);
}

TEST_F(QMRSaverTest, RegistryFormPositions)
{
    platform::ScreenMetricsOverride screen({144, 1920, 1080, 1.5});
    FormFixture f(ini);
    f.saver->setUseRegistry(true);
    f.saver->setRegKey(kKey);
    f.saver->Restore(); // nothing stored: "Top" reads -1
    EXPECT_TRUE(f.saver->FirstRestore());
    // With the registry the default rectangle is scaled on a first restore: 10 * 1.5 = 15 and 300
    // * 1.5 = 450. With an INI file it is not, as the first-restore test shows.
    EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{15, 30, 15 + 450, 30 + 300}));

    f.form.setGeometry(100, 60, 402, 301);
    f.form.setWindowState(Qt::WindowMaximized);
    f.saver->Save();
    platform::Registry reg(store);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // The form is maximised, but its normal rectangle is what gets stored, in unscaled values,
    // together with the state 2.
    EXPECT_EQ(reg.ReadInteger("Left"), 100);
    EXPECT_EQ(reg.ReadInteger("Width"), 402);
    EXPECT_EQ(reg.ReadInteger("WindowState"), 2);

    // A second form and saver on the same key stand for the next run of the program: whatever they
    // show has come from the registry.
    FormFixture g(ini);
    g.saver->setUseRegistry(true);
    g.saver->setRegKey(kKey);
    g.saver->Restore();
    EXPECT_FALSE(g.saver->FirstRestore());
    EXPECT_EQ(g.saver->WindowPlacement().showCmd, 3);
    EXPECT_EQ(g.saver->WindowPlacement().ptMaxPosition, QPoint(0, 0));
    EXPECT_EQ(g.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{150, 90, 753, 542}));
}

TEST_F(QMRSaverTest, DefaultCentreKeepsTheRectangleOnTheScreen)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    FormFixture f(ini);
    f.saver->setDefaultCenter(true);
    f.saver->setDefaultWidth(401);
    f.saver->setDefaultHeight(300);
    // Centring is worked out in Loaded, so the sizes have to be set before it. The left edge is
    // (1000 - 401) / 2 = 299.5, cut to 299; the top edge is (800 - 300) / 2 = 250.
    f.saver->Loaded();
    EXPECT_EQ(f.saver->DefaultLeft(), 299);
    EXPECT_EQ(f.saver->DefaultTop(), 250);

    FormFixture big(ini);
    big.saver->setDefaultCenter(true);
    big.saver->setDefaultWidth(1200);
    big.saver->setDefaultHeight(900);
    big.saver->Loaded();
    // Plain centring would give -100 and -50; the edges are held at 0 so that the title bar stays
    // reachable.
    EXPECT_EQ(big.saver->DefaultLeft(), 0);
    EXPECT_EQ(big.saver->DefaultTop(), 0);

    QWidget main;
    main.setGeometry(100, 100, 600, 400);
    // With ApplicationCenter the main form replaces the screen as the area to centre in: 100 +
    // (600 - 200) / 2 = 300 and 100 + (400 - 100) / 2 = 250.
    TFormPosSaver::SetApplicationMainForm(&main);
    FormFixture app(ini);
    app.saver->setDefaultCenter(true);
    app.saver->setApplicationCenter(true);
    app.saver->setDefaultWidth(200);
    app.saver->setDefaultHeight(100);
    app.saver->Loaded();
    // The main form is held in a static setting and main is a local widget, so the pointer has to
    // be cleared before main goes away.
    TFormPosSaver::SetApplicationMainForm(nullptr);
    EXPECT_EQ(app.saver->DefaultLeft(), 300);
    EXPECT_EQ(app.saver->DefaultTop(), 250);
}

TEST_F(QMRSaverTest, PlacementEditing)
{
    FormFixture f(ini);
    f.saver->SetWindowPosition(QPoint(10, 20));
    f.saver->setWindowSize(QSize(100, 50));
    EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{10, 20, 110, 70}));
    f.saver->SetWindowPosition(QPoint(30, 30)); // right and bottom stay
    // Moving only the left and top edges shrinks the window: 110 - 30 = 80 and 70 - 30 = 40. To
    // keep the size, set it again after the position.
    EXPECT_EQ(f.saver->WindowSize(), QSize(80, 40));
    f.saver->SetWindowWidth(200);
    f.saver->SetWindowHeight(100);
    // Changes the height by a difference: 100 - 10 = 90, so the bottom edge becomes 30 + 90 = 120.
    f.saver->AdjustWindowHeight(-10);
    EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{30, 30, 230, 120}));
    f.saver->SetWindowState(wsMaximized);
    EXPECT_EQ(f.saver->WindowPlacement().showCmd, 3);
    f.saver->SetWindowState(wsMinimized);
    EXPECT_EQ(f.saver->WindowPlacement().showCmd, 2);
    EXPECT_EQ(f.saver->WindowState(), wsMinimized);
}

TEST_F(QMRSaverTest, HookedFormRestoresOnShowAndSavesOnClose)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    FormFixture f(ini);
    QStringList events;
    f.saver->Restoring = [&](TObject*) { events << "Restoring"; };
    f.saver->Saving = [&](TObject*) { events << "Saving"; };
    // Connects the saver to the form and must come before show, or the first showing would pass
    // without a restore.
    f.saver->Loaded();
    f.form.show();
    QCoreApplication::processEvents();
    f.form.close();
    EXPECT_EQ(events, (QStringList{"Restoring", "Saving"}));
    EXPECT_TRUE(platform::IniFile(ini).ValueExists("dlgForm", "Top"));

    FormFixture unhooked(ini);
    // Must be set before Loaded, which is where the hook is made.
    unhooked.saver->setHookShowClose(false);
    int calls = 0;
    unhooked.saver->Restoring = [&](TObject*) { ++calls; };
    unhooked.saver->Loaded();
    unhooked.form.show();
    unhooked.form.close();
    EXPECT_EQ(calls, 0);
}

// A form shown or closed by the window system cannot take an error of its
// saver: a save that fails (here a folder name holding a line break, which
// no settings line can) is logged and the form still closes; the values
// written before the failure stay.
TEST_F(QMRSaverTest, AHookedFormClosesWhenItsSaveOrRestoreFails)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    FormFixture f(ini);
    f.saver->Restoring = [&](TObject*) { throw Exception(QStringLiteral("restoring failed")); };
    f.saver->Saving = [&](TObject* sender) {
        // The position entries are written before the Saving event runs, so this failure leaves
        // "Top" in the file but no path entry.
        static_cast<TQMRSaver*>(sender)->saveString("Drawing File Path", "/home/u/plans\nrev 2");
    };
    f.saver->Loaded();
    EXPECT_NO_THROW(f.form.show());
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_NO_THROW(f.form.close());
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_TRUE(platform::IniFile(ini).ValueExists("dlgForm", "Top"));
    EXPECT_FALSE(platform::IniFile(ini).ValueExists("dlgForm", "Drawing File Path"));

    // A dialog can also end through accept, so the same promise is checked on that way out.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgForm"));
    auto* saver = new TFormPosSaver(&dialog);
    saver->setIniName(ini);
    saver->Saving = [&](TObject*) { throw Exception(QStringLiteral("saving failed")); };
    saver->Loaded();
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_NO_THROW(dialog.accept());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(QMRSaverTest, SizesThatOverflowOrAreNotPositiveFallBackToTheDefaultRectangle)
{
    // A damaged or hand-edited file: the right or bottom edge would not fit
    // an int, or the window would have no area.
    struct Case {
        int screenPpi;
        int left, top, width, height;
    };
    // The edge is what overflows: 10 + INT_MAX does not fit, and 500 + INT_MAX - 100 is 400 too
    // large. In the fourth row the stored width fits, but 2000000000 * 1.5 = 3000000000 does not,
    // so the check has to follow the scaling.
    const Case cases[] = {
        {96, 10, 10, INT_MAX, 100},
        {96, 10, 10, 100, INT_MAX},
        {96, 500, 400, INT_MAX - 100, INT_MAX - 100},
        {144, 10, 10, 2000000000, 100}, // scaled past the int range
        {96, 10, 10, 0, 100},
        {96, 10, 10, 100, 0},
        {96, 10, 10, -50, 100},
        {96, 10, 10, 100, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(c.screenPpi).arg(c.width).arg(c.height).toStdString());
        QFile::remove(ini);
        writeSection(ini, {{"Left", c.left}, {"Top", c.top}, {"Width", c.width}, {"Height", c.height}});
        platform::ScreenMetricsOverride screen({c.screenPpi, 1000, 800, c.screenPpi / 96.0});
        FormFixture f(ini);
        f.saver->Restore();
        // One expectation serves both resolutions because the fallback rectangle is not scaled,
        // not even in the row at 144.
        EXPECT_EQ(f.saver->WindowPlacement().rcNormalPosition, (TPlacementRect{10, 20, 310, 220}));
    }
}

TEST_F(QMRSaverTest, HookedFormIsNotRestoredAgainWhenUnminimised)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    writeSection(ini, {{"Left", 30}, {"Top", 40}, {"Width", 250}, {"Height", 150}});
    FormFixture f(ini);
    f.saver->setUsePlacement(false); // a restore moves the form
    int restoring = 0;
    f.saver->Restoring = [&](TObject*) { ++restoring; };
    f.saver->Loaded();
    f.form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(restoring, 1);
    EXPECT_EQ(f.form.geometry(), QRect(30, 40, 250, 150));

    // The window system shows a window again after it was minimised; the
    // size the user gave it meanwhile must not be replaced by the stored one.
    f.form.setGeometry(60, 70, 320, 200);
    f.form.showMinimized();
    QCoreApplication::processEvents();
    f.form.showNormal();
    QCoreApplication::processEvents();
    // The count alone would miss a move made without the event, so the geometry is checked as
    // well.
    EXPECT_EQ(restoring, 1);
    EXPECT_EQ(f.form.geometry(), QRect(60, 70, 320, 200));

    // Hidden and shown again by the program: restored again.
    f.form.hide();
    f.form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(restoring, 2);
    f.form.close();
}

namespace {
// A dialog that refuses the first attempt to close it.
class StubbornDialog : public QDialog {
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse) {
            refuse = false;
            e->ignore();
            return;
        }
        QDialog::closeEvent(e);
    }
};
} // namespace

TEST_F(QMRSaverTest, HookedDialogSavesOnceHoweverItIsClosed)
{
    platform::ScreenMetricsOverride screen({96, 1000, 800, 1.0});
    // Different ways out of a dialog may pass through different Qt functions, and some of them
    // through more than one, so each has to end in exactly one save.
    const std::pair<const char*, std::function<void(QDialog&)>> closings[] = {
        {"accept", [](QDialog& d) { d.accept(); }},
        {"reject", [](QDialog& d) { d.reject(); }},
        {"done", [](QDialog& d) { d.done(7); }},
        {"close", [](QDialog& d) { d.close(); }},
        {"exec", [](QDialog& d) {
             // The loop has already shown the dialog, so it is hidden first and exec can show it
             // again. The timer must be set before exec, which does not return until the dialog
             // ends; it fires inside exec's own event loop.
             d.hide();
             QTimer::singleShot(0, &d, &QDialog::accept);
             d.exec();
         }},
    };
    for (const auto& [name, closeIt] : closings) {
        SCOPED_TRACE(name);
        QFile::remove(ini);
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgForm"));
        auto* saver = new TFormPosSaver(&dialog);
        saver->setIniName(ini);
        int saving = 0;
        saver->Saving = [&](TObject*) { ++saving; };
        saver->Loaded();
        // The second round reopens the same dialog: the guard against saving twice must not block
        // the save of a later closing.
        for (int round = 1; round <= 2; ++round) {
            dialog.show();
            QCoreApplication::processEvents();
            // A new left edge in each round, 41 and then 42, shows that the file holds the latest
            // position.
            dialog.setGeometry(40 + round, 50, 300, 200);
            closeIt(dialog);
            QCoreApplication::processEvents();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(saving, round);
            EXPECT_EQ(platform::IniFile(ini).ReadInteger("dlgForm", "Left", 0), 40 + round);
        }
    }

    // A close the dialog refuses saves at the attempt; closing it for real
    // later saves the position it has then.
    StubbornDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgForm"));
    auto* saver = new TFormPosSaver(&dialog);
    saver->setIniName(ini);
    int saving = 0;
    saver->Saving = [&](TObject*) { ++saving; };
    saver->Loaded();
    dialog.show();
    QCoreApplication::processEvents();
    dialog.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    dialog.setGeometry(90, 50, 300, 200);
    dialog.accept();
    QCoreApplication::processEvents();
    // One save for the refused attempt and one for accept; the stored 90 below comes from the
    // second.
    EXPECT_EQ(saving, 2);
    EXPECT_EQ(platform::IniFile(ini).ReadInteger("dlgForm", "Left", 0), 90);
}
