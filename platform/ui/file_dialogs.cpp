#include "platform/ui/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {
std::unique_ptr<FileDialogPresenter>& slot()
{
    static std::unique_ptr<FileDialogPresenter> presenter;
    return presenter;
}
} // namespace

void SetFileDialogPresenter(std::unique_ptr<FileDialogPresenter> presenter) { slot() = std::move(presenter); }
FileDialogPresenter* CurrentFileDialogPresenter() { return slot().get(); }

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    const bool save = request.DialogMode == FileDialogRequest::Mode::Save;
    dialog.setWindowTitle(request.Caption);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (!request.Filter.isEmpty())
        dialog.setNameFilters(request.Filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.Folder.isEmpty())
        dialog.setDirectory(request.Folder);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
}

QString ExecuteFileDialog(const FileDialogRequest& request)
{
    if (slot()) {
        QString chosen;
        return slot()->Present(request, chosen) ? chosen : QString();
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    QFileDialog dialog(request.Parent);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
