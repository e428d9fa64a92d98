/*
 * Checks the file dialog layer from both ends. The first test installs scripted presenters, so a
 * request passes through ExecuteFileDialog without a window and the presenter's answer comes back
 * as the result. The second applies requests to a real QFileDialog and reads its settings back.
 * The third feeds Windows filter strings to the converter and compares the Qt filters it returns.
 * The installed presenter is global state, so a guard object clears it when the test ends.
 */
#include "platform/ui/file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
// Keeps a copy of the request in a vector owned by the test, because the presenter itself is
// handed over and replaced.
class Scripted : public FileDialogPresenter {
public:
    Scripted(std::vector<FileDialogRequest>* seen, QString answer) : fSeen(seen), fAnswer(std::move(answer)) {}
    bool Present(const FileDialogRequest& request, QString& chosen) override
    {
        fSeen->push_back(request);
        chosen = fAnswer;
        // An empty answer plays the part of Cancel: false is returned and ExecuteFileDialog must
        // then give an empty name.
        return !fAnswer.isEmpty();
    }

private:
    std::vector<FileDialogRequest>* fSeen;
    QString fAnswer;
};

// Clears the presenter in a destructor, so it also happens when an ASSERT leaves the test early.
struct PresenterReset {
    ~PresenterReset() { SetFileDialogPresenter(nullptr); }
};
} // namespace

TEST(FileDialogs, PresenterAnswersAndSeesTheRequest)
{
    PresenterReset reset;
    std::vector<FileDialogRequest> seen;
    FileDialogRequest request;
    request.Caption = QStringLiteral("Save Drawing");
    request.FileName = QStringLiteral("plan.png");
    SetFileDialogPresenter(std::make_unique<Scripted>(&seen, QStringLiteral("/tmp/out.png")));
    EXPECT_EQ(ExecuteFileDialog(request), QStringLiteral("/tmp/out.png"));
    SetFileDialogPresenter(std::make_unique<Scripted>(&seen, QString()));
    EXPECT_EQ(ExecuteFileDialog(request), QString()) << "Cancel answers no name";
    // The indexing below needs two entries, so a wrong count must stop the test here.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Caption, QStringLiteral("Save Drawing"));
    EXPECT_EQ(seen[0].FileName, QStringLiteral("plan.png"));
}

TEST(FileDialogs, RealDialogTakesTheRequest)
{
    QTemporaryDir dir;
    FileDialogRequest request;
    request.Caption = QStringLiteral("Save Drawing");
    request.Folder = dir.path();
    request.FileName = QStringLiteral("plan - Page 2.png");
    request.Filter = QStringLiteral("Portable Network Graphics (*.png)");
    request.DefaultSuffix = QStringLiteral("png");
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ConfigureFileDialog(dialog, request);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Drawing"));
    // The request left DialogMode and ConfirmOverwrite alone, so saving with the overwrite
    // question is what the defaults must give.
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << "overwrite is asked";
    EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("png"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Portable Network Graphics (*.png)")});
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());

    request.DialogMode = FileDialogRequest::Mode::Open;
    request.ConfirmOverwrite = false;
    // The same dialog is configured again, so the settings of the save request must be replaced.
    ConfigureFileDialog(dialog, request);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
}

TEST(FileDialogs, WindowsFiltersMatchWithoutRegardToCase)
{
    EXPECT_EQ(FileFilterFromWindows(QStringLiteral("Wave Files(*.WAV)|*.WAV")),
              QStringLiteral("Wave Files(*.WAV) (*.[wW][aA][vV])"));
    // Bars separate label and pattern, semicolons become spaces, and only letters get a bracket
    // pair: "*.b2" turns into "*.[bB]2".
    EXPECT_EQ(FileFilterFromWindows(QStringLiteral("A|*.a;*.b2|All|*.*")), QStringLiteral("A (*.[aA] *.[bB]2);;All (*.*)"));
    EXPECT_TRUE(FileFilterFromWindows(QStringLiteral("no pattern")).isEmpty());
    // The pattern finds "x.wav".
    const QString qtPattern = QStringLiteral("*.[wW][aA][vV]");
    EXPECT_TRUE(QRegularExpression(QRegularExpression::wildcardToRegularExpression(qtPattern))
                    .match(QStringLiteral("x.wav"))
                    .hasMatch());
}
