#pragma once
// Helpers for tests that drive modal dialogs: an action runs on the top
// modal dialog once its event loop shows it.
#include "platform/ui/help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dialogtest {

// Runs `action` once a visible modal dialog other than `outer` is on top.
// When the action returns and that dialog is still open (an ASSERT that
// returned early, or an action that forgot to close it), the test fails and
// the dialog is rejected, so the exec() under test returns instead of
// hanging. The watch gives up after about five seconds: a dialog that is on
// top then (other than `outer`) is rejected as well.
inline void onModal(std::function<void(QDialog*)> action, QWidget* outer = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(2);
    auto ticks = std::make_shared<int>(0);
    QPointer<QWidget> outerPtr(outer);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, action, outerPtr, outer] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool found = d && d->isVisible() && (outer == nullptr || d != outerPtr.data());
        if (!found && ++*ticks < 2500)
            return;
        timer->stop();
        timer->deleteLater();
        if (!found) {
            if (d && d != outerPtr.data())
                d->reject();
            return;
        }
        QPointer<QDialog> dialog(d);
        action(d);
        if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog.data()) {
            ADD_FAILURE() << "the dialog \"" << dialog->windowTitle().toStdString()
                          << "\" is still open after the test's action; closing it";
            dialog->reject();
        }
    });
    timer->start();
}

// While it lives, every modal dialog that comes on top is rejected: for tests
// that make many calls, some of which ask the user (an open dialog, a print
// preview), and that check only what the calls give back when declined.
class DeclineEveryModal {
public:
    DeclineEveryModal()
    {
        fTimer.setInterval(2);
        QObject::connect(&fTimer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible())
                d->reject();
        });
        fTimer.start();
    }
    DeclineEveryModal(const DeclineEveryModal&) = delete;
    DeclineEveryModal& operator=(const DeclineEveryModal&) = delete;

private:
    QTimer fTimer;
};

// Records help requests instead of opening a browser.
class FakeHelp : public platform::HelpProvider {
public:
    explicit FakeHelp(std::vector<std::pair<QString, int>>* log) : fLog(log) {}
    bool ShowHelpContext(const QString& helpFile, int context) override
    {
        fLog->emplace_back(helpFile, context);
        return true;
    }

private:
    std::vector<std::pair<QString, int>>* fLog;
};

// Installs a FakeHelp for its lifetime.
class HelpScope {
public:
    HelpScope() { platform::SetHelpProvider(std::make_unique<FakeHelp>(&calls)); }
    ~HelpScope() { platform::SetHelpProvider(nullptr); }
    HelpScope(const HelpScope&) = delete;
    HelpScope& operator=(const HelpScope&) = delete;
    std::vector<std::pair<QString, int>> calls;
};

} // namespace dialogtest
