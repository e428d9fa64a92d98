// The updater window's reading of its arguments: counts, addresses, local
// names, sizes and themes, and the texts and labels it shows.
#include "updater_fixture.h"

#include "platform/ui/graphics.h"

#include <QKeyEvent>
#include <QProgressBar>

using namespace updatertest;

// FCloseIt is already set when make returns, so the count is checked while the form is built. The
// form ends later, once it has been shown and its events have run, which is why Finished is
// checked only after showAndSettle.
TEST_F(UpdaterTest, WrongArgumentCountsListEveryArgumentAndEnd)
{
    // No argument at all, then one fewer and one more than the seven that are required. The values
    // are arbitrary because they are only listed, never parsed.
    const std::vector<QStringList> cases = {
        {},
        {"a", "b c", "3", "4", "5", "6"},
        {"1", "2", "3", "4", "5", "6", "7", "8"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u',').toStdString());
        // The log keeps messages from the pass before, so it is emptied before the form is built.
        // The size check below then counts only this form's messages.
        presenter->Log.clear();
        TForm1& f = make(args);
        EXPECT_TRUE(f.FCloseIt);
        // ASSERT rather than EXPECT, because the next line reads the first entry and an empty log
        // would make that an invalid access.
        ASSERT_EQ(presenter->Log.size(), 1u);
        const LoggedMessage& m = presenter->Log[0];
        EXPECT_EQ(m.Caption, QStringLiteral("Download Information Error"));
        EXPECT_EQ(m.DialogType, mtError);
        QString expected = QStringLiteral("Invalid number of parameters recieved: ") + QString::number(args.size())
                           + QStringLiteral(", (Should be 7)\n\n");
        // The line break goes in front of each argument but the first, so the message has no
        // trailing one. The six arguments give "1: a", "2: b c" and so on to "6: 6". The empty
        // list adds nothing, and the message ends with the blank line after "(Should be 7)".
        for (int i = 0; i < args.size(); ++i)
            expected += (i ? QStringLiteral("\n") : QString()) + QString::number(i + 1) + QStringLiteral(": ") + args[i];
        EXPECT_EQ(m.Message, expected);
        showAndSettle();
        EXPECT_TRUE(f.Finished());
        // The program to be updated is not even looked for when the arguments are unusable, so it
        // cannot be asked to close for an update that will not happen.
        EXPECT_EQ(locator->finds, 0);
    }
}

TEST_F(UpdaterTest, AddressFormsOnTheUpdateServerOnly)
{
    // The url is the address the form is expected to build, for refused arguments too, because the
    // error message quotes it.
    struct Case {
        const char* argument;
        QByteArray server;
        const char* url;
        bool accepted;
    };
    // A bare path is joined to the server, with a slash added if it lacks one. A full address
    // becomes https, even if it came as http, and must name the same host and port. Letter case is
    // ignored and ":443" counts as the https default, so "//UPDATES.Example.com:443/x.run" passes
    // for "updates.example.com". Text before "@" or a longer name that merely begins with the
    // server's does not match. A path is required, a blank in it becomes "%20", and a tab is
    // refused. The last two rows show that an empty server, or one containing a path, accepts
    // nothing.
    const std::vector<Case> cases = {
        {"/updates/setup.run", "updates.example.com", "https://updates.example.com/updates/setup.run", true},
        {"updates/setup.run", "updates.example.com", "https://updates.example.com/updates/setup.run", true},
        {"downloads/setup.run", "127.0.0.1:8443", "https://127.0.0.1:8443/downloads/setup.run", true},
        {"https://updates.example.com/downloads/x.run", "updates.example.com",
         "https://updates.example.com/downloads/x.run", true},
        {"http://updates.example.com/x.run", "updates.example.com", "https://updates.example.com/x.run", true},
        {"//UPDATES.Example.com:443/x.run", "updates.example.com", "https://UPDATES.Example.com:443/x.run", true},
        {"https://127.0.0.1:8443/x.run", "127.0.0.1:8443", "https://127.0.0.1:8443/x.run", true},
        {"https://evil.example/x.run", "updates.example.com", "https://evil.example/x.run", false},
        {"www.evil.example/x.run", "updates.example.com", "https://www.evil.example/x.run", false},
        {"https://updates.example.com@evil.example/x.run", "updates.example.com",
         "https://updates.example.com@evil.example/x.run", false},
        {"https://updates.example.com.evil.example/x.run", "updates.example.com",
         "https://updates.example.com.evil.example/x.run", false},
        {"https://updates.example.com:8443/x.run", "updates.example.com", "https://updates.example.com:8443/x.run",
         false},
        {"https://127.0.0.1/x.run", "127.0.0.1:8443", "https://127.0.0.1/x.run", false},
        {"https://updates.example.com", "updates.example.com", "https://updates.example.com", false},
        {"https://updates.example.com?x=/y", "updates.example.com", "https://updates.example.com?x=/y", false},
        {"/updates/Setup 2.run", "updates.example.com", "https://updates.example.com/updates/Setup%202.run", true},
        {"https://updates.example.com /x.run", "updates.example.com", "https://updates.example.com%20/x.run", false},
        {"/up\tdates/x.run", "updates.example.com", "https://updates.example.com/up\tdates/x.run", false},
        {"/updates/setup.run", "", "https:///updates/setup.run", false},
        {"/updates/setup.run", "evil.example/x", "https://evil.example/x/updates/setup.run", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        presenter->Log.clear();
        // The server is passed apart from the arguments, so the address in the argument is
        // compared with a value the argument cannot change.
        TForm1& f = make(Args(QString::fromUtf8(c.argument)), c.server);
        // Checked before the split into accepted and refused, because FDownLoadURL holds the
        // completed address in both cases.
        EXPECT_EQ(f.FDownLoadURL, QString::fromUtf8(c.url));
        EXPECT_EQ(f.FCloseIt, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(presenter->Log.empty());
            continue;
        }
        ASSERT_EQ(presenter->Log.size(), 1u);
        EXPECT_EQ(presenter->Log[0].Caption, QStringLiteral("Download Error"));
        // A refused address gets the same error code whatever the reason, and the full address is
        // shown so that a wrong host can be seen.
        EXPECT_EQ(presenter->Log[0].Message,
                  QStringLiteral("Error downloading ") + QString::fromUtf8(c.url) + QStringLiteral(".\nHTTP Error 12005."));
        EXPECT_TRUE(presenter->Log[0].Wide);
        // Refused before the host is touched or anything is fetched.
        showAndSettle();
        EXPECT_TRUE(f.Finished());
        EXPECT_EQ(locator->finds, 0);
    }
}

TEST_F(UpdaterTest, LocalNamesMustBePlainFileNames)
{
    // The name is what must be left in FUpdateFile after the folders are cut off. It is kept for a
    // refused argument as well, while the full path is not.
    struct Case {
        QString argument;
        QString name;
        bool accepted;
    };
    // Everything up to the last slash or backslash is dropped, whichever system the path came
    // from, so "../../setup.run" cannot lead out of the updates folder. What remains must be 1 to
    // 255 characters long, must not be "." or "..", and must hold no double quote or control
    // character. "updates/" leaves an empty name and is refused. In "set\x01up.run" the escape
    // ends before the "u", which is not a hex digit.
    const std::vector<Case> cases = {
        {"setup.run", "setup.run", true},
        {"C:\\Users\\est\\AppData\\Local\\Temp\\Setup 2.exe", "Setup 2.exe", true},
        {"../../setup.run", "setup.run", true},
        {QString(255, u'a'), QString(255, u'a'), true},
        {QString(256, u'a'), QString(256, u'a'), false},
        {"updates/..", "..", false},
        {"updates\\.", ".", false},
        {"updates/", "", false},
        {"", "", false},
        {"set\"up.run", "set\"up.run", false},
        {QStringLiteral("set\x01up.run"), QStringLiteral("set\x01up.run"), false},
        {QStringLiteral("set\nup.run"), QStringLiteral("set\nup.run"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        presenter->Log.clear();
        const QStringList args = Args(QStringLiteral("/updates/x.run"), c.argument);
        TForm1& f = make(args);
        EXPECT_EQ(f.FUpdateFile, c.name);
        EXPECT_EQ(f.FCloseIt, !c.accepted);
        if (c.accepted) {
            // The file always goes into the form's own folder. For
            // "C:\\Users\\est\\AppData\\Local\\Temp\\Setup 2.exe" only "Setup 2.exe" is added to
            // it.
            EXPECT_EQ(f.FUpdateFilewithPath, f.UpdatesFolder() + c.name);
            EXPECT_TRUE(f.UpdatesFolder().endsWith(QStringLiteral("/Quorvane/Updates/")));
            continue;
        }
        // An empty full path is the sign that no destination was accepted, although FUpdateFile
        // still holds the refused name.
        EXPECT_TRUE(f.FUpdateFilewithPath.isEmpty());
        ASSERT_EQ(presenter->Log.size(), 1u);
        EXPECT_EQ(presenter->Log[0].Caption, QStringLiteral("Download Information Error"));
        EXPECT_TRUE(presenter->Log[0].Message.endsWith(QStringLiteral("\n\n1: /updates/x.run\n2: ") + c.argument
                                                       + QStringLiteral("\n3: 2\n4: 20\n5: XlMain\n6: Planquill XL\n"
                                                                        "7: Quorvane Estimator")));
    }
}

// Unlike a bad address or file name, a bad size or theme does not stop the update: a default
// replaces it.
TEST_F(UpdaterTest, SizesAndThemesThatAreNotNumbers)
{
    struct Case {
        const char* size;
        const char* theme;
        int fileSize;
        int newTheme;
    };
    // Text that is not entirely a number gives size 1000 or theme 20. A blank is enough for that,
    // so " 5" becomes 1000 and "17 " becomes 20. Negative numbers do parse and are kept, as "-1"
    // and "-3" show.
    const std::vector<Case> cases = {
        {"2048", "12", 2048, 12}, {"abc", "x", 1000, 20}, {"-1", "", -1, 20}, {" 5", "17 ", 1000, 20},
        {"0", "-3", 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TForm1& f = make(Args(QStringLiteral("/u/setup.run"), QStringLiteral("setup.run"), c.size, c.theme));
        EXPECT_EQ(f.FUpdateFileSize, c.fileSize);
        EXPECT_EQ(f.FNewTheme, c.newTheme);
        // The requested theme waits in FNewTheme. FTheme stays at the start value 20 until
        // SetTheme is called.
        EXPECT_EQ(f.FTheme, 20);
        EXPECT_FALSE(f.FCloseIt);
    }
}

TEST_F(UpdaterTest, ThemeTableAndLabelColour)
{
    // Numbers 10 to 23 without 20, which is treated separately below. A new style needs its row
    // here as well as in ThemeStyle.
    const std::vector<std::pair<int, TTMSStyle>> table = {
        {10, tsOffice2010Blue},      {11, tsOffice2010Silver}, {12, tsOffice2010Black}, {13, tsOffice2013Gray},
        {14, tsOffice2013LightGray}, {15, tsOffice2013White},  {16, tsWindows8},        {17, tsOffice2016Black},
        {18, tsOffice2016Gray},      {19, tsOffice2016White},  {21, tsOffice2019Black}, {22, tsOffice2019Gray},
        {23, tsOffice2019White},
    };
    for (auto [theme, style] : table) {
        SCOPED_TRACE(theme);
        TForm1& f = make(Args(QStringLiteral("/u/setup.run"), QStringLiteral("setup.run"), QStringLiteral("2"),
                              QString::number(theme)));
        // The lookup is checked on its own first, so a failure shows whether the mapping or its
        // use in SetTheme is wrong.
        EXPECT_EQ(TForm1::ThemeStyle(theme), style);
        f.SetTheme();
        EXPECT_EQ(f.AdvFormStyler1->Style(), style);
        EXPECT_EQ(f.FTheme, theme);
        // Only 17 and 21 change the warning label to yellow. Theme 12 is named black too, but its
        // label stays red.
        const bool black = theme == 17 || theme == 21;
        EXPECT_EQ(f.lblClose->FontColor(), black ? platform::clYellow : platform::clRed);
    }
    // Theme 20 is the start theme: nothing changes. Outside the table only the number is kept.
    for (int theme : {20, 9, 24, -1}) {
        SCOPED_TRACE(theme);
        TForm1& f = make(Args(QStringLiteral("/u/setup.run"), QStringLiteral("setup.run"), QStringLiteral("2"),
                              QString::number(theme)));
        // Colour and style are read before SetTheme, so the comparison is with this form's own
        // starting look and not with fixed values.
        const TColor colour = f.lblClose->FontColor();
        const TTMSStyle style = f.AdvFormStyler1->Style();
        f.SetTheme();
        EXPECT_EQ(f.FTheme, theme);
        EXPECT_EQ(f.AdvFormStyler1->Style(), style);
        EXPECT_EQ(f.lblClose->FontColor(), colour);
    }
}

TEST_F(UpdaterTest, StatusTextsForTheHostProgram)
{
    TForm1& apart = make(Args(QStringLiteral("/u/setup.run")));
    EXPECT_EQ(apart.windowTitle(), QStringLiteral("Planquill XL Update"));
    // Called directly, so the text can be checked without showing the window or looking for a
    // host.
    apart.SetLabels();
    EXPECT_EQ(apart.lblClose->text(), QStringLiteral("Please save your work and close Quorvane Estimator.  Planquill XL "
                                                     "cannot be updated if Quorvane Estimator is running."));
    // The sixth argument is the program being updated and the seventh the one that must be closed.
    // When both are the same, the sentence says "it" instead of repeating the name.
    TForm1& same = make(Args(QStringLiteral("/u/setup.run"), QStringLiteral("setup.run"), QStringLiteral("2"),
                             QStringLiteral("20"), QStringLiteral("XlMain"), QStringLiteral("Planquill XL"),
                             QStringLiteral("Planquill XL")));
    same.SetLabels();
    EXPECT_EQ(same.lblClose->text(),
              QStringLiteral("Please save your work and close Planquill XL.  Planquill XL cannot be updated if it is running."));
}

TEST_F(UpdaterTest, LabelsInEachStateAndCancelBeforeTheDownload)
{
    // 0 cancels at the first page and 1 after one OK, so both pages before the download are
    // covered.
    for (int cancelAt : {0, 1}) {
        SCOPED_TRACE(cancelAt);
        TForm1& f = make(Args(QStringLiteral("/u/setup.run")));
        EXPECT_EQ(f.lblAV->text(), QStringLiteral("The installer will be downloaded from the update server and started "
                                                  "with administrator rights."));
        showAndSettle(); // no host running: straight to tumsShow
        EXPECT_TRUE(f.HostClosed());
        EXPECT_EQ(f.FMessageState, tumsShow);
        EXPECT_TRUE(f.lblClose->text().startsWith(QStringLiteral("Please save your work and close")));
        EXPECT_TRUE(f.pnlLabels->isVisible());
        EXPECT_FALSE(f.pnlProgress->isVisible());
        if (cancelAt == 1) {
            // The first OK only turns the page: the notice about administrator rights moves from
            // lblAV up to lblClose, and lblAV asks for the second OK. Nothing is fetched yet.
            f.btnOK->click();
            EXPECT_EQ(f.FMessageState, tumsVirus);
            EXPECT_EQ(f.lblClose->text(), QStringLiteral("The installer will be downloaded from the update server and "
                                                         "started with administrator rights."));
            EXPECT_EQ(f.lblAV->text(), QStringLiteral("Press OK to start the update process."));
            EXPECT_TRUE(f.pnlLabels->isVisible());
        }
        f.btnCancel->click();
        settle();
        EXPECT_TRUE(f.Finished());
        EXPECT_TRUE(elevator->started.isEmpty());
        // Cancelling before the download is silent. Only a cancel during the download shows a
        // message.
        EXPECT_TRUE(presenter->Log.empty());
    }
}

TEST_F(UpdaterTest, ButtonsSitAroundThePanelCentre)
{
    TForm1& f = make(Args(QStringLiteral("/u/setup.run")));
    // The width is set before the window is shown, so that the layout places the buttons for it
    // and the positions can be read after settling.
    f.resize(500, 200);
    showAndSettle();
    const int centre = f.pnlButtons->width() / 2;
    // The gap of 8 is split evenly around the centre. For a panel 500 wide the centre is 250,
    // Cancel starts at 254 and OK ends at 246.
    EXPECT_EQ(f.btnCancel->x(), centre + 4);
    EXPECT_EQ(f.btnOK->x() + f.btnOK->width() + 8, f.btnCancel->x());
    // The default button is the one that changes nothing, so starting the update takes a
    // deliberate choice of OK.
    EXPECT_TRUE(f.btnCancel->isDefault());
}

TEST_F(UpdaterTest, AltIShowsTheDownloadInformation)
{
    // The file is given with a folder to show that the information holds the values in use, not
    // the raw arguments.
    TForm1& f = make(Args(QStringLiteral("/updates/setup.run"), QStringLiteral("C:\\Temp\\setup.run"),
                          QStringLiteral("2048")));
    showAndSettle();
    // The window sees the key before the focused control.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
    // Sent to a button and not to the form, to prove that the shortcut works wherever the focus
    // is.
    QCoreApplication::sendEvent(f.btnCancel, &press);
    ASSERT_EQ(presenter->Log.size(), 1u);
    const LoggedMessage& m = presenter->Log[0];
    EXPECT_EQ(m.Caption, QStringLiteral("Download Information"));
    EXPECT_EQ(m.DialogType, mtInformation);
    EXPECT_TRUE(m.Wide);
    // The address appears completed with the server, and the file without "C:\\Temp\\". The real
    // destination is named on its own line.
    EXPECT_EQ(m.Message, QStringLiteral("Download URL: https://updates.example.com/updates/setup.run\n"
                                        "Update File: setup.run\nUpdate File Size: 2048\nDestination Folder: ")
                             + f.UpdatesFolder()
                             + QStringLiteral("\nClass Name: XlMain\nApp Name: Planquill XL\n"
                                              "Program Name: Quorvane Estimator"));
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QCoreApplication::sendEvent(f.btnCancel, &plain);
    // The count stays at one because "i" without Alt opens nothing.
    EXPECT_EQ(presenter->Log.size(), 1u);
}

TEST_F(UpdaterTest, ShellResultDescriptions)
{
    // The leading tab belongs to the text for code 3 and is compared too.
    EXPECT_EQ(TForm1::ShellErrorDescription(3), QStringLiteral("\tThe specified path was not found."));
    EXPECT_EQ(TForm1::ShellErrorDescription(5), QStringLiteral("The operating system denied access to the specified file."));
    EXPECT_EQ(TForm1::ShellErrorDescription(11),
              QStringLiteral("The .exe file is invalid (non-Win32 .exe or error in .exe image)."));
    // Codes without a text of their own share one word, whether they lie between described ones,
    // like 4, or beyond them, like 33.
    EXPECT_EQ(TForm1::ShellErrorDescription(4), QStringLiteral("undocumented"));
    EXPECT_EQ(TForm1::ShellErrorDescription(33), QStringLiteral("undocumented"));
}
