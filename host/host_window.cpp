/*
 * Builds the window from the workbook view, the log and the command line, and links it to the
 * outside through two callbacks. An entered command goes to OnCommand, which Attach points at the
 * interpreter; closing goes through closeEvent to OnClose, which releases the objects. The control
 * channel's close request takes that same path once open dialogs are gone.
 */
#include "host/host_window.h"

#include "host/script.h"
#include "host/workbook_view.h"
#include "platform/os/host_channel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace host {

HostWindow::HostWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Planquill XL Host"));
    setObjectName(QStringLiteral("XlMain"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    workbook_ = new WorkbookView(central);
    log_ = new QPlainTextEdit(central);
    log_->setObjectName(QStringLiteral("LogView"));
    log_->setReadOnly(true);
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Beyond this many lines the oldest ones drop out of the view.
    log_->setMaximumBlockCount(100000);
    command_ = new QLineEdit(central);
    command_->setObjectName(QStringLiteral("CommandLine"));
    command_->setPlaceholderText(QStringLiteral("create srv PlanquillXL.IPlanquill_IF    (help lists the commands)"));
    auto* prompt = new QLabel(QStringLiteral("Command:"), central);
    layout->addWidget(workbook_, 1);
    layout->addWidget(log_, 1);
    layout->addWidget(prompt);
    layout->addWidget(command_);
    setCentralWidget(central);
    resize(900, 760);
    connect(command_, &QLineEdit::returnPressed, this, [this] {
        const QString text = command_->text();
        // Cleared before the command runs, since a command may sit in a nested event loop and the
        // line should then be free for the next one.
        command_->clear();
        if (OnCommand)
            OnCommand(text);
    });
}

namespace {
const char* kHelp[] = {
    "Commands:",
    "  create <name> <ProgID>           release <name>",
    "  get <name>.<Member> [index]      put <name>.<Member> [index] = <value>",
    "  call <name>.<Member> [args]      let <variable> <value>   (pass as &variable)",
    "  expect <value>   expect &<variable> <value>   expect hresult <code>   expect error \"text\"",
    "  answer \"<caption>\" <Yes|No|OK|Cancel|...>...   quit",
};
} // namespace

// Replaces both callbacks and keeps a reference to the interpreter in them, so the interpreter
// must live as long as the window can call them. Help is answered here but still uses up a command
// number.
void HostWindow::Attach(ScriptInterpreter& interpreter)
{
    OnCommand = [this, &interpreter](const QString& command) {
        ++commandNumber_;
        if (command.trimmed().compare(u"help", Qt::CaseInsensitive) == 0) {
            for (const char* h : kHelp)
                AppendLog(QString::fromUtf8(h));
            return;
        }
        if (interpreter.Execute(command, commandNumber_) == ScriptInterpreter::Status::Quit)
            close();
    };
    OnClose = [&interpreter] { interpreter.ReleaseAll(); };
}

void HostWindow::AppendLog(const QString& line)
{
    log_->appendPlainText(line);
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // Objects are released while the window is still there, before the close is accepted.
    if (OnClose)
        OnClose();
    event->accept();
}

void ServeControlChannel(HostWindow& window, platform::THostChannelServer& channel)
{
    channel.OnActivate = [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    };
    channel.OnClose = [&window] {
        // Each round ends the innermost modal widget: two nested dialogs take two rounds and the
        // third finds none. The bound keeps a widget that refuses to close from holding the loop
        // forever.
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        // After the modal loops have returned.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
}

} // namespace host
