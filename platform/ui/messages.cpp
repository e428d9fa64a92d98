/*
 * Puts a message to the installed presenter, or to a modal QMessageBox when none is installed, and
 * returns the chosen button as a modal number. The box route turns the requested numbers into Qt
 * standard buttons and remembers which button stands for which number.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace platform {

namespace {
std::unique_ptr<MessagePresenter>& slot()
{
    static std::unique_ptr<MessagePresenter> presenter;
    return presenter;
}

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case modal::Ok: return QMessageBox::Ok;
    case modal::Cancel: return QMessageBox::Cancel;
    case modal::Abort: return QMessageBox::Abort;
    case modal::Retry: return QMessageBox::Retry;
    case modal::Ignore: return QMessageBox::Ignore;
    case modal::Yes: return QMessageBox::Yes;
    case modal::No: return QMessageBox::No;
    case modal::Close: return QMessageBox::Close;
    case modal::Help: return QMessageBox::Help;
    // All shares Qt's button with YesToAll; the map in PresentMessage() keeps the number the
    // caller asked for.
    case modal::All: return QMessageBox::YesToAll;
    case modal::NoToAll: return QMessageBox::NoToAll;
    case modal::YesToAll: return QMessageBox::YesToAll;
    default: return QMessageBox::NoButton;
    }
}
} // namespace

void SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter) { slot() = std::move(presenter); }
MessagePresenter* CurrentMessagePresenter() { return slot().get(); }

int PresentMessage(const MessageRequest& request)
{
    if (slot())
        return slot()->Present(request.Caption, request.Text, request.Kind, request.Buttons, request.HelpContext);
    // Without a widget application no box can be shown, and None tells the caller that nothing was
    // chosen.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return modal::None;
    QMessageBox box;
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    switch (request.Kind) {
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MessageKind::Custom: break;
    }
    // Keyed by button so the requested number comes back: for {Yes, All} a click on Yes to All
    // returns 12, not 14.
    std::map<QAbstractButton*, int> results;
    for (int r : request.Buttons)
        if (auto sb = standardButton(r); sb != QMessageBox::NoButton)
            results[static_cast<QAbstractButton*>(box.addButton(sb))] = r;
    box.exec();
    // An empty button list makes Qt add its own OK button, which is not in the map, so clicking it
    // returns Cancel.
    const auto it = results.find(box.clickedButton());
    return it != results.end() ? it->second : modal::Cancel;
}

} // namespace platform
