#pragma once
// The file-dialog service: forms ask for a file name to open or save through
// ExecuteFileDialog, which shows a QFileDialog, or asks the presenter
// installed here (tests install a scripted one that answers and records).
#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace platform {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode DialogMode = Mode::Save;
    QString Caption;
    // The folder it opens in and the name it proposes (without folder).
    QString Folder;
    QString FileName;
    // Qt filter lines separated by ";;", e.g. "Portable Network Graphics (*.png)".
    QString Filter;
    // Added to a typed name without a suffix ("png").
    QString DefaultSuffix;
    // Save: ask before an existing file is replaced.
    bool ConfirmOverwrite = true;
    QWidget* Parent = nullptr;
};

class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    // Shows the request; true with the chosen full file name, false on Cancel.
    virtual bool Present(const FileDialogRequest& request, QString& chosen) = 0;
};

// Installs the presenter (destroying the previous one); null restores the
// real dialog.
void SetFileDialogPresenter(std::unique_ptr<FileDialogPresenter> presenter);
FileDialogPresenter* CurrentFileDialogPresenter();

// The chosen full file name; empty when the user cancelled (or no widget
// application runs).
QString ExecuteFileDialog(const FileDialogRequest& request);

// Translates a Windows filter ("text|pattern|text|pattern", patterns joined
// by ";") into Qt filter lines whose patterns match without regard to case
// ("*.WAV" becomes "*.[wW][aA][vV]", which also finds "x.wav").
QString FileFilterFromWindows(const QString& WindowsFilter);

// Sets a QFileDialog up for the request (the real dialog's configuration).
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

} // namespace platform
