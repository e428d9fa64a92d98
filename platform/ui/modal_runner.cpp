/*
 * Runs a window modally on a nested event loop that ends when a nonzero result is set or a close
 * is requested, then reports the result and hides the window.
 */
#include "platform/ui/modal_runner.h"

#include <QEventLoop>

namespace platform {

namespace {
constexpr int kCancel = 2;
}

ModalRunner::ModalRunner(QWidget* window) : fWindow(window) {}

int ModalRunner::Run()
{
    // A call made while a run is active returns the current result without starting a second loop.
    if (fLoop)
        return fResult;
    fResult = 0;
    fEnding = false;
    QEventLoop loop;
    fLoop = &loop;
    if (fWindow) {
        fWindow->setWindowModality(Qt::ApplicationModal);
        fWindow->show();
    }
    // A result set while the window was being shown ends the run at once.
    if (fResult == 0)
        loop.exec();
    // Cleared before fOnClose runs, so a result the callback sets only changes the return value,
    // and the pointer does not outlive the local loop.
    fLoop = nullptr;
    fEnding = false;
    if (fOnClose)
        fOnClose(fResult);
    if (fResult == 0)
        fResult = kCancel;
    if (fWindow)
        fWindow->hide();
    return fResult;
}

void ModalRunner::setModalResult(int Value)
{
    fResult = Value;
    if (Value != 0 && fLoop) {
        fEnding = true;
        fLoop->exit(0);
    }
}

void ModalRunner::CloseRequested()
{
    if (fLoop) {
        if (fResult == 0)
            fResult = kCancel;
        fEnding = true;
        fLoop->exit(0);
        return;
    }
    if (fOnClose)
        fOnClose(fResult);
    if (fWindow)
        fWindow->hide();
}

} // namespace platform
