#pragma once
// The host's window: the workbook stand-in's grid and commands, the log of
// every call and message, and a command line that runs one command at a time
// (the same commands as a script).
#include <QMainWindow>

namespace platform {
class THostChannelServer;
}

class QLineEdit;
class QPlainTextEdit;

namespace host {

class ScriptInterpreter;
class WorkbookView;

class HostWindow : public QMainWindow {
public:
    explicit HostWindow(QWidget* parent = nullptr);

    void AppendLog(const QString& line);
    QPlainTextEdit* LogView() const { return log_; }
    QLineEdit* CommandLine() const { return command_; }
    // The workbook stand-in above the log.
    WorkbookView* Workbook() const { return workbook_; }
    // Runs each entered command through the interpreter and shows its log;
    // "help" lists the commands, "quit" closes the window, and closing
    // releases every object.
    void Attach(ScriptInterpreter& interpreter);
    // Called with each command entered.
    std::function<void(const QString& command)> OnCommand;
    // Called when the window is closing, before it goes.
    std::function<void()> OnClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int commandNumber_ = 0;
    WorkbookView* workbook_;
    QPlainTextEdit* log_;
    QLineEdit* command_;
};

// Answers the control channel's requests for the window: ACTIVATE brings it
// to the front; CLOSE is handled like the window manager's close: a running
// modal loop ends first (its dialog rejected), then the window closes and
// releases its objects.
void ServeControlChannel(HostWindow& window, platform::THostChannelServer& channel);

} // namespace host
