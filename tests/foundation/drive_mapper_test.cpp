/*
 * Runs the drive mapper against a mount table held in memory, and the system mount table against
 * canned text and temporary folders. Each fixture test gets a fresh mapper that owns the fake
 * table and sends its error reports to a recorded list, so a test can check translated paths,
 * table reads and messages together. The tests expect MapDrive to ask its memo first, then the
 * mounts, then the configured shares, and to report a failure once all of them miss. The later
 * tests parse kernel mount text and gvfs folder names, then pass both sources through a mapper.
 */
#include "foundation/drive_mapper.h"

#include "common/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::StringList;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// A mount table the test fills; it counts how often it was read.
class FakeMountTable : public TQMRMountTable {
public:
    explicit FakeMountTable(std::vector<TQMRShareMount> mounts) : mounts(std::move(mounts)) {}
    std::vector<TQMRShareMount> Mounts() const override
    {
        // Counting in a const method needs the mutable counter. A test compares the count before
        // and after a call to prove that the table was not consulted.
        ++reads;
        return mounts;
    }
    std::vector<TQMRShareMount> mounts;
    mutable int reads = 0;
};

struct Message {
    QString caption, text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    int helpContext;
    TMsgDlgBtn defaultButton;
    TObject* sender;
};

class DriveMapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto t = std::make_unique<FakeMountTable>(std::vector<TQMRShareMount>{
            {S(""), S("/mnt/local")},        // not a network drive
            {S("\\\\"), S("/mnt/broken")},   // no server or share
            {S("\\\\srv\\plans"), S("/mnt/plans")},
            {S("\\\\nas\\Docs\\"), S("/run/user/1000/gvfs/smb-share:server=nas,share=docs")},
        });
        // The raw pointer is taken before the move, because t is null afterwards.
        table = t.get();
        mapper = std::make_unique<TQMRDriveMapper>(std::move(t));
        mapper->OnMessageEvent = [this](const QString& caption, const QString& text, TMsgDlgType type,
                                        TMsgDlgButtons buttons, int help, TMsgDlgBtn def, int& result,
                                        TObject* sender) {
            messages.push_back({caption, text, type, buttons, help, def, sender});
            result = mrOk;
        };
    }

    FakeMountTable* table = nullptr; // owned by the mapper
    std::unique_ptr<TQMRDriveMapper> mapper;
    std::vector<Message> messages;
};

TEST_F(DriveMapperTest, TranslatesOntoMountedShares)
{
    const QString longName(1500, u'x');
    struct Case {
        QString path;
        QString expected;
    };
    // A path is cut into server, share and rest, and the rest is appended to the mount point with
    // forward slashes and one closing slash. In "..\..\etc" there is no folder left to step out
    // of, so both ".." vanish and etc lands directly under /mnt/plans. In "a\.\..\b" the ".."
    // removes a, which leaves b.
    const std::vector<Case> cases = {
        {S("\\\\srv\\plans\\Job 12"), S("/mnt/plans/Job 12/")},
        {S("\\\\SRV\\Plans\\Job 12\\Floor A\\"), S("/mnt/plans/Job 12/Floor A/")}, // rest keeps its case
        {S("//srv/plans/a/b"), S("/mnt/plans/a/b/")},
        {S("\\\\srv\\plans"), S("/mnt/plans/")},
        {S("\\\\srv\\plans\\"), S("/mnt/plans/")},
        {S("\\\\nas\\docs\\Q1"), S("/run/user/1000/gvfs/smb-share:server=nas,share=docs/Q1/")},
        // "." and ".." stay inside the share.
        {S("\\\\srv\\plans\\..\\..\\etc"), S("/mnt/plans/etc/")},
        {S("\\\\srv\\plans\\a\\.\\..\\b"), S("/mnt/plans/b/")},
        // Never cut short.
        {S("\\\\srv\\plans\\") + longName, S("/mnt/plans/") + longName + u'/'},
    };
    mapper->setSuppressErrors(true);
    for (const Case& c : cases)
        EXPECT_EQ(mapper->MapDrive(c.path), c.expected) << c.path.toStdString();
    // Translations onto mounts are the system's: none is remembered.
    EXPECT_TRUE(mapper->MapCollection().empty());
}

TEST_F(DriveMapperTest, MatchesWholeShareNamesOnly)
{
    mapper->setSuppressErrors(true);
    const char* misses[] = {
        "\\\\srv\\plansX\\a",   // a longer share name
        "\\\\srv\\plan\\a",     // a shorter one
        "\\\\srv2\\plans\\a",
        "\\\\other\\share\\x",  // the empty remote and "\\" never match
        "C:\\plans\\a",
        "/mnt/plans/a",
        "",
    };
    // QString compares a null string equal to an empty one, so either counts as "no translation"
    // here.
    for (const char* path : misses)
        EXPECT_EQ(mapper->MapDrive(S(path)), QString()) << path;
}

TEST_F(DriveMapperTest, ReportsAFolderOnAnUnknownShareOnce)
{
    EXPECT_EQ(mapper->MapDrive(S("\\\\evil.example\\c$\\x")), QString());
    ASSERT_EQ(messages.size(), 1u);
    const Message& m = messages[0];
    EXPECT_EQ(m.caption, S("Map Drive Error"));
    EXPECT_EQ(m.text, S("Error 67 mapping drive to \"\\\\evil.example\\c$\\x\""));
    EXPECT_EQ(m.type, mtError);
    EXPECT_EQ(m.buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(m.helpContext, 0);
    EXPECT_EQ(m.defaultButton, mbClose);
    EXPECT_EQ(m.sender, mapper.get());
    EXPECT_TRUE(mapper->MapCollection().empty());

    // Suppression silences only the report: the result is still empty, and the count stays at the
    // one message recorded above.
    mapper->setSuppressErrors(true);
    EXPECT_EQ(mapper->MapDrive(S("\\\\evil.example\\c$\\x")), QString());
    EXPECT_EQ(messages.size(), 1u);

    // Without a handler nothing is shown.
    mapper->setSuppressErrors(false);
    mapper->OnMessageEvent = nullptr;
    EXPECT_EQ(mapper->MapDrive(S("\\\\evil.example\\c$\\x")), QString());
}

TEST_F(DriveMapperTest, RemembersTranslationsOntoConfiguredShares)
{
    mapper->ConfiguredShares().Add(S("\\\\=/should/never/match"));
    // The text before "=" is the remote share and the text after it is the local folder. The slash
    // that ends the folder is not doubled in the result, and the result gets no closing slash,
    // unlike a translation onto a mount.
    mapper->ConfiguredShares().Add(S("\\\\srv\\archive=/srv/archive/"));
    EXPECT_EQ(mapper->MapDrive(S("\\\\srv\\archive\\2019\\Job 7")), S("/srv/archive/2019/Job 7"));
    ASSERT_EQ(mapper->MapCollection().size(), 1u);
    EXPECT_EQ(mapper->MapCollection()[0].fDrive, S("/srv/archive/2019/Job 7"));
    EXPECT_EQ(mapper->MapCollection()[0].fPath, S("\\\\srv\\archive\\2019\\Job 7"));

    // The memo answers for the same folder in any case, with or without the
    // trailing delimiter, before the mount table is read.
    mapper->ConfiguredShares().Clear();
    // With the configured shares cleared, only the memo can still answer for this folder. The
    // answer is the remembered text, so asking for "job 7" returns "Job 7".
    const int reads = table->reads;
    EXPECT_EQ(mapper->MapDrive(S("\\\\SRV\\ARCHIVE\\2019\\job 7\\")), S("/srv/archive/2019/Job 7"));
    EXPECT_EQ(mapper->MapDrive(S("//srv/archive/2019/Job 7")), S("/srv/archive/2019/Job 7"));
    EXPECT_EQ(table->reads, reads);
    EXPECT_EQ(mapper->MapCollection().size(), 1u);
    EXPECT_TRUE(messages.empty());

    // Forgetting compares with case; a folder inside the translation finds it.
    mapper->UnMapDrive(S("/SRV/archive/2019/Job 7"));
    // "Job 77" starts with the remembered text but is a sibling folder, so a plain prefix
    // comparison would wrongly forget the entry.
    mapper->UnMapDrive(S("/srv/archive/2019/Job 77"));
    EXPECT_EQ(mapper->MapCollection().size(), 1u);
    mapper->UnMapDrive(S("/srv/archive/2019/Job 7/plans"));
    EXPECT_TRUE(mapper->MapCollection().empty());
    // The configured share is gone and the memo is now empty, so the same request fails and
    // produces the first message of this test.
    EXPECT_EQ(mapper->MapDrive(S("\\\\srv\\archive\\2019\\Job 7")), QString());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DriveMapperTest, MountedSharesComeBeforeConfiguredOnesAndUnMapAllForgetsAll)
{
    mapper->ConfiguredShares().Add(S("\\\\srv\\plans=/elsewhere"));
    mapper->ConfiguredShares().Add(S("\\\\srv\\a=/a"));
    mapper->ConfiguredShares().Add(S("\\\\srv\\b=/b"));
    // The mount wins over /elsewhere and its result is not remembered, which is why three
    // successful calls leave two entries in the memo.
    EXPECT_EQ(mapper->MapDrive(S("\\\\srv\\plans\\x")), S("/mnt/plans/x/"));
    EXPECT_EQ(mapper->MapDrive(S("\\\\srv\\a")), S("/a"));
    EXPECT_EQ(mapper->MapDrive(S("\\\\srv\\b\\c")), S("/b/c"));
    EXPECT_EQ(mapper->MapCollection().size(), 2u);
    mapper->UnMapAll();
    EXPECT_TRUE(mapper->MapCollection().empty());
}

TEST_F(DriveMapperTest, ListsTheMountedShares)
{
    StringList list;
    // The old entry must be gone afterwards: the list is replaced, not extended. Of the four table
    // rows, the one without a remote name and the one with a bare "\\" are left out.
    list.Add(S("stale"));
    mapper->GetDriveConnections(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Names(0), S("\\\\srv\\plans"));
    EXPECT_EQ(list.ValueFromIndex(0), S("/mnt/plans"));
    EXPECT_EQ(list.Names(1), S("\\\\nas\\Docs\\"));
    // The mount point itself contains "=", so name and value have to be split at the first one.
    EXPECT_EQ(list.ValueFromIndex(1), S("/run/user/1000/gvfs/smb-share:server=nas,share=docs"));
}

TEST(SystemMountTable, ReadsSmbMountsFromTheKernelTable)
{
    // Only the cifs, smb3 and smbfs rows survive; the other file systems and the row with too few
    // fields are skipped. The kernel writes a space inside a field as the octal escape \040, which
    // must be decoded after the fields are split, or "Job Files" would break in two.
    const QByteArray text =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "//srv/plans /mnt/plans cifs rw,vers=3.0 0 0\n"
        "//nas/Job\\040Files /mnt/job\\040files smb3 rw 0 0\n"
        "srv:/export /mnt/nfs nfs4 rw 0 0\n"
        "//old/share/sub /media/old smbfs rw 0 0\n"
        "broken\n";
    const auto mounts = TQMRSystemMountTable::ParseMountTable(text);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].RemoteName, S("\\\\srv\\plans"));
    EXPECT_EQ(mounts[0].MountPoint, S("/mnt/plans"));
    EXPECT_EQ(mounts[1].RemoteName, S("\\\\nas\\Job Files"));
    EXPECT_EQ(mounts[1].MountPoint, S("/mnt/job files"));
    EXPECT_EQ(mounts[2].RemoteName, S("\\\\old\\share\\sub"));
}

TEST(SystemMountTable, NamesGvfsShares)
{
    struct Case {
        const char* folder;
        const char* remote;
    };
    // Fields are found by key, so domain and user may stand around server and share, and percent
    // escapes are decoded. A missing share or another prefix gives an empty name.
    const Case cases[] = {
        {"smb-share:server=srv,share=plans", "\\\\srv\\plans"},
        {"smb-share:domain=WORK,server=nas.local,share=job%20files,user=bob", "\\\\nas.local\\job files"},
        {"smb-share:server=srv", ""},
        {"sftp:host=srv", ""},
        {"smb-server:server=srv,share=x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQMRSystemMountTable::GvfsRemoteName(S(c.folder)), S(c.remote)) << c.folder;
}

TEST(SystemMountTable, CombinesTheKernelTableAndGvfsFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mountsFile = dir.filePath(S("mounts"));
    ASSERT_TRUE(testsupport::writeFileBytes(mountsFile, "//srv/plans /mnt/plans cifs rw 0 0\n"));
    const QString gvfs = dir.filePath(S("gvfs"));
    ASSERT_TRUE(QDir().mkpath(gvfs + S("/smb-share:server=nas,share=docs")));
    ASSERT_TRUE(QDir().mkpath(gvfs + S("/sftp:host=nas")));

    TQMRDriveMapper mapper(std::make_unique<TQMRSystemMountTable>(mountsFile, gvfs));
    EXPECT_EQ(mapper.MapDrive(S("\\\\srv\\plans\\A")), S("/mnt/plans/A/"));
    EXPECT_EQ(mapper.MapDrive(S("\\\\NAS\\docs\\B")), gvfs + S("/smb-share:server=nas,share=docs/B/"));
    StringList list;
    mapper.GetDriveConnections(list);
    // The sftp folder lies beside the smb-share one but is no SMB share, so each source
    // contributes one connection.
    EXPECT_EQ(list.Count(), 2);

    // Missing sources give no mounts.
    TQMRSystemMountTable none(dir.filePath(S("absent")), dir.filePath(S("absent-gvfs")));
    EXPECT_TRUE(none.Mounts().empty());
}

} // namespace
