// The download and the start of the installer, against a loopback HTTPS
// server trusted through the test authority.
#include "updater_fixture.h"

#include "loopback_https.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <atomic>

using namespace updatertest;

namespace {

// The bytes run through all 256 values, since 7 is odd: byte 37 is 259 - 256 = 3. Zeros and line
// breaks are among them, so a transfer that treats the file as text would not match.
const std::string kBody = [] {
    std::string s(2048, '\0');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = char(i * 7);
    return s;
}();

} // namespace

// The routes are registered before the server starts. Their handlers run on the server's threads,
// not on the one that runs the window.
class UpdaterDownloadTest : public UpdaterTest {
protected:
    UpdaterDownloadTest()
    {
        nettest::NoProxy();
        server.server().Get("/updates/setup.run", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBody, "application/octet-stream");
        });
        // The route has a real blank, because the server decodes "%20" before it compares paths.
        server.server().Get("/updates/Setup 2.run", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBody, "application/octet-stream");
        });
        // The target is a file this same server would deliver, under the other name "localhost". A
        // client that followed the redirect would therefore succeed, and the test would notice.
        server.server().Get("/updates/offsite.run", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "https://localhost:" + std::to_string(server.port()) + "/updates/setup.run");
        });
        server.server().Get("/updates/short.run", [](const httplib::Request&, httplib::Response& res) {
            // 4096 bytes are announced. The first call sends 1000, and the second arrives with
            // offset 1000 and gives up, so the client sees a transfer that is too short.
            res.set_content_provider(4096, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false; // the connection ends after 1000 bytes
                                         sink.write(kBody.data(), 1000);
                                         return true;
                                     });
        });
        server.server().Get("/updates/big.run", [this](const httplib::Request&, httplib::Response& res) {
            // After four chunks of 64 KB the offset reaches 256 KB and Cancel is posted. The
            // exchange lets this happen once, although the provider is called for every chunk. The
            // click is queued to the button's thread, because widgets must not be used from a
            // server thread.
            res.set_content_provider(kBigSize, "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // Press Cancel once the download is under way.
                                         if (offset >= 256 * 1024 && !cancelPosted.exchange(true))
                                             QMetaObject::invokeMethod(
                                                 form->btnCancel, [this] { form->btnCancel->click(); },
                                                 Qt::QueuedConnection);
                                         static const std::string chunk(64 * 1024, 'x');
                                         // The length limits the last piece, so no more than the
                                         // announced size is sent.
                                         return sink.write(chunk.data(), std::min(length, chunk.size()));
                                     });
        });
        server.start();
    }

    TForm1& ready(const QString& url, const QString& size = QStringLiteral("2"),
                  const QString& file = QStringLiteral("setup.run"))
    {
        // The form is given this server's address and the test authority's file. Without that file
        // the server's certificate would not be accepted.
        TForm1& f = make(Args(url, file, size), server.hostPort(), nettest::Pki().caFile);
        showAndSettle();
        EXPECT_TRUE(f.HostClosed());
        return f;
    }

    // OK twice: the confirmations, then the download and the start.
    void pressOkTwice(TForm1& f)
    {
        f.btnOK->click();
        // An ASSERT leaves only this helper, and the calling test goes on with its own checks.
        ASSERT_EQ(f.FMessageState, tumsVirus);
        f.btnOK->click();
        // The state changes within the click, while the transfer and the start of the installer
        // are complete only after settle.
        EXPECT_EQ(f.FMessageState, tumsDownload);
        settle();
        EXPECT_TRUE(f.Finished());
    }

    // 512 MB, or 524288 KB, large enough for the posted cancel to arrive long before the end.
    static constexpr size_t kBigSize = size_t(512) * 1024 * 1024;
    nettest::LoopbackHttps server;
    // Atomic because the server thread sets it and the test reads it.
    std::atomic<bool> cancelPosted {false};
};

TEST_F(UpdaterDownloadTest, DownloadsIntoTheUpdatesFolderAndStartsExactlyThatFile)
{
    // The size is checked only when it is a positive number. "abc" and "0" announce nothing
    // usable, so the 2048 bytes are accepted.
    for (const char* size : {"2", "abc", "0", "3"}) { // 2048 bytes are 2 KB; "3" differs by exactly 1
        SCOPED_TRACE(size);
        presenter->Log.clear();
        TForm1& f = ready(QStringLiteral("updates/setup.run"), QString::fromLatin1(size));
        pressOkTwice(f);
        const bool good = QByteArray(size) != "3";
        if (!good) {
            ASSERT_EQ(presenter->Log.size(), 1u);
            EXPECT_EQ(presenter->Log[0].Caption, QStringLiteral("Download Error"));
            EXPECT_EQ(presenter->Log[0].Message, QStringLiteral("Error downloading update file.\nThe downloaded file "
                                                                "does not have the announced size."));
            // A file of the wrong size is deleted, so it cannot be started later by hand or by
            // mistake.
            EXPECT_FALSE(QFile::exists(f.FUpdateFilewithPath));
            EXPECT_TRUE(elevator->started.isEmpty());
            continue;
        }
        EXPECT_TRUE(presenter->Log.empty());
        // The whole list is compared, so a second start or any other path would fail as well.
        EXPECT_EQ(elevator->started, QStringList{f.UpdatesFolder() + QStringLiteral("setup.run")});
        QFile file(f.FUpdateFilewithPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), kBody);
        // Group and others may neither read nor run the installer. The masked bits must all be
        // clear.
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther),
                  QFile::Permissions());
        EXPECT_TRUE(file.permissions() & QFile::ExeOwner);
        // The bar counts in KB: 2 for "2", 0 for "0", and the default 1000 for "abc", which is
        // used for the display although it is not enforced.
        EXPECT_EQ(f.ProgressBar1->maximum(), QByteArray(size) == "abc" ? 1000 : QByteArray(size).toInt());
    }
}

// The update check accepts installer names with blanks and hands them on as
// they are ("/updates/" + name); the download asks for them with "%20".
TEST_F(UpdaterDownloadTest, AnInstallerNameWithABlankIsDownloaded)
{
    // The folder "/tmp/" in the file argument is dropped, while the blank in the name is kept on
    // disk.
    TForm1& f = ready(QStringLiteral("/updates/Setup 2.run"), QStringLiteral("2"),
                      QStringLiteral("/tmp/Setup 2.run"));
    pressOkTwice(f);
    EXPECT_TRUE(presenter->Log.empty()) << (presenter->Log.empty() ? std::string() : presenter->Log[0].Message.toStdString());
    EXPECT_EQ(elevator->started, QStringList{f.UpdatesFolder() + QStringLiteral("Setup 2.run")});
    EXPECT_EQ(QFileInfo(f.FUpdateFilewithPath).size(), qint64(kBody.size()));
}

TEST_F(UpdaterDownloadTest, FailuresShowTheirMessageAndStartNothing)
{
    struct Case {
        const char* name;
        QString url;
        QString caption;
        QString message;
        bool wide;
    };
    // The server's 404 appears as a plain error number, while the other two cases carry an HTTP
    // code on a second line.
    const std::vector<Case> cases = {
        {"404", "updates/missing.run", "Download Error", "Error 2 downloading update file.", false},
        {"redirect to another host", "updates/offsite.run", "Download Error",
         "Error downloading update file.\nHTTP Error 12156.", false},
        {"short transfer", "updates/short.run", "Download Error", "Error downloading update file.\nHTTP Error 12031.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->Log.clear();
        TForm1& f = ready(c.url);
        pressOkTwice(f);
        ASSERT_EQ(presenter->Log.size(), 1u);
        EXPECT_EQ(presenter->Log[0].Caption, c.caption);
        EXPECT_EQ(presenter->Log[0].Message, c.message);
        EXPECT_EQ(presenter->Log[0].Wide, c.wide);
        EXPECT_TRUE(elevator->started.isEmpty());
        // After the short transfer this also shows that the 1000 bytes received are not left
        // behind.
        EXPECT_FALSE(QFile::exists(f.FUpdateFilewithPath));
    }
}

TEST_F(UpdaterDownloadTest, UntrustedCertificateIsAnError)
{
    // The server has a certificate from another authority, while the form still gets the usual
    // authority file. The request itself is valid, so only the certificate can make it fail.
    nettest::LoopbackHttps foreign(nettest::Pki().foreignCertFile, nettest::Pki().foreignKeyFile);
    foreign.server().Get("/updates/setup.run", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kBody, "application/octet-stream");
    });
    foreign.start();
    // Built with make because ready would connect the form to the fixture's own server.
    TForm1& f = make(Args(QStringLiteral("updates/setup.run")), foreign.hostPort(), nettest::Pki().caFile);
    showAndSettle();
    pressOkTwice(f);
    ASSERT_EQ(presenter->Log.size(), 1u);
    EXPECT_EQ(presenter->Log[0].Message, QStringLiteral("Error downloading update file.\nHTTP Error 12045."));
    EXPECT_TRUE(elevator->started.isEmpty());
    EXPECT_FALSE(QFile::exists(f.FUpdateFilewithPath));
}

TEST_F(UpdaterDownloadTest, AnOldFileIsReplacedAndAnUnwritableOneIsAnError)
{
    TForm1& f = ready(QStringLiteral("updates/setup.run"));
    {
        // The inner block closes the file, so its 27 bytes are written and the handle is released
        // before the download replaces it.
        QFile old(f.FUpdateFilewithPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("partial from an earlier run");
    }
    pressOkTwice(f);
    EXPECT_EQ(elevator->started.size(), 1);
    EXPECT_EQ(QFileInfo(f.FUpdateFilewithPath).size(), qint64(kBody.size()));

    // A folder where the file should go cannot be replaced or written.
    presenter->Log.clear();
    TForm1& g = ready(QStringLiteral("updates/setup.run"), QStringLiteral("2"), QStringLiteral("blocked.run"));
    // The subfolder keeps the folder from being empty, so it cannot simply be removed to make room
    // for the file.
    ASSERT_TRUE(QDir().mkpath(g.FUpdateFilewithPath + QStringLiteral("/inside")));
    pressOkTwice(g);
    ASSERT_EQ(presenter->Log.size(), 1u);
    EXPECT_EQ(presenter->Log[0].Caption, QStringLiteral("Download Error"));
    EXPECT_TRUE(presenter->Log[0].Message.startsWith(QStringLiteral("Error downloading update file.\n")));
    // The second line gives a reason whose wording is left open, so only its presence is checked.
    EXPECT_GT(presenter->Log[0].Message.size(), QStringLiteral("Error downloading update file.\n").size());
    EXPECT_TRUE(elevator->started.isEmpty());
    EXPECT_TRUE(QFileInfo(g.FUpdateFilewithPath).isDir());
    // Removed by the test itself, because the form leaves the folder in place.
    QDir(g.FUpdateFilewithPath).removeRecursively();
}

TEST_F(UpdaterDownloadTest, CancelDuringTheDownload)
{
    TForm1& f = ready(QStringLiteral("updates/big.run"), QStringLiteral("-1"));
    pressOkTwice(f);
    // Proves that the cancel came from the middle of the transfer and that the download did not
    // end for another reason first.
    EXPECT_TRUE(cancelPosted.load());
    EXPECT_EQ(f.ProgressBar1->maximum(), 536870911);
    // The bar stopped below 524288 KB, so the rest of the file was not fetched.
    EXPECT_LT(f.ProgressBar1->value(), int(kBigSize / 1024));
    ASSERT_EQ(presenter->Log.size(), 1u);
    EXPECT_EQ(presenter->Log[0].Caption, QStringLiteral("Download Cancelled"));
    EXPECT_EQ(presenter->Log[0].Message, QStringLiteral("Download cancelled by user. Aborting update."));
    // A cancel by the user is reported as information, not as an error.
    EXPECT_EQ(presenter->Log[0].DialogType, mtInformation);
    EXPECT_TRUE(elevator->started.isEmpty());
    EXPECT_FALSE(f.btnOK->isVisible());
}

TEST_F(UpdaterDownloadTest, StartFailureShowsItsCodesDescription)
{
    for (int code : {2, 5, 11}) {
        SCOPED_TRACE(code);
        presenter->Log.clear();
        TForm1& f = ready(QStringLiteral("updates/setup.run"));
        // Set before the second OK, since the start that returns this code follows the download.
        elevator->result = code;
        pressOkTwice(f);
        ASSERT_EQ(presenter->Log.size(), 1u);
        EXPECT_EQ(presenter->Log[0].Caption, QStringLiteral("Execute Update Error"));
        // The message names the file without its folder. The description comes from the same
        // function the form uses, so this checks that the right code reaches it. The wording for 5
        // and 11 is fixed in the test of the descriptions.
        EXPECT_EQ(presenter->Log[0].Message, QStringLiteral("Error ") + QString::number(code)
                                                 + QStringLiteral(" opening setup.run.\n\n")
                                                 + TForm1::ShellErrorDescription(code));
        EXPECT_FALSE(presenter->Log[0].Wide);
    }
}
