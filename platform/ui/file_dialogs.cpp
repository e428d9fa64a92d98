/*
 * Answers a request for a file name through the installed presenter if there is one, and otherwise
 * through a QFileDialog set up from the same request. Both routes give an empty string on cancel.
 * Windows filter strings are translated by a separate call, since the request's Filter is expected
 * in Qt's form already.
 */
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

namespace {
// Each letter of a pattern as a class of its two cases.
QString caseless(const QString& Pattern)
{
    QString out;
    for (const QChar c : Pattern) {
        // Letters without two cases, digits and wildcards pass through unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
        else
            out += c;
    }
    return out;
}
} // namespace

QString FileFilterFromWindows(const QString& WindowsFilter)
{
    const QStringList parts = WindowsFilter.split(u'|');
    QStringList lines;
    // Parts are taken in pairs and a last one without a partner is dropped: "Wave|*.WAV|" splits
    // into three parts and gives the one line "Wave (*.[wW][aA][vV])".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << caseless(p.trimmed());
        lines << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return lines.join(QStringLiteral(";;"));
}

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
    // The folder goes in before the name, which carries no folder and is resolved against the
    // dialog's directory.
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
    // QFileDialog is a widget and needs a QApplication; a core-only or GUI-only application object
    // fails this cast.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    QFileDialog dialog(request.Parent);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
