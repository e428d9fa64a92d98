#pragma once
// Runs a top-level window modally with the modal-result rules of the
// system's takeoff windows:
// - a non-zero modal result ends the run, 0 keeps it going (setting 0 while
//   running does nothing);
// - closing the window (its close button, Alt+F4) ends the run as
//   "cancel" (2) when no result was set;
// - before the run ends the close handler sees the result and may change it
//   (the window's own close rules);
// - the window is hidden afterwards, never freed, so it can run again.
//
// Example:
//   platform::ModalRunner runner(&window);
//   runner.setOnClose([](int& r) { if (r == 3) r = 2; });
//   int result = runner.Run();   // the window calls runner.setModalResult(1)
//
// The window routes its closeEvent to CloseRequested() (and ignores the event).
#include <QPointer>
#include <QWidget>

#include <functional>

class QEventLoop;

namespace platform {

class ModalRunner {
public:
    using CloseHandler = std::function<void(int& ModalResult)>;

    explicit ModalRunner(QWidget* window);
    ModalRunner(const ModalRunner&) = delete;
    ModalRunner& operator=(const ModalRunner&) = delete;

    void setOnClose(CloseHandler handler) { fOnClose = std::move(handler); }
    const CloseHandler& OnClose() const { return fOnClose; }

    // Shows the window application-modal and runs until a non-zero result;
    // returns that result (after the close handler). A nested Run while
    // running returns the running one's current result at once.
    int Run();
    // Running and not yet told to end.
    bool Running() const { return fLoop != nullptr && !fEnding; }

    int ModalResult() const { return fResult; }
    // Stores the result; a non-zero result ends a running run.
    void setModalResult(int Value);
    // The user closed the window: ends a running run as cancel when no
    // result was set. Outside a run, runs the close handler on the result.
    void CloseRequested();

private:
    QPointer<QWidget> fWindow;
    CloseHandler fOnClose;
    QEventLoop* fLoop = nullptr;
    int fResult = 0;
    bool fEnding = false;
};

} // namespace platform
