/*
 * Runs a small window through ModalRunner and checks what Run() returns. Zero timers set results
 * or close the window from inside the run, and the window hands its close event to the runner
 * instead of closing itself. The close handler gets the result by reference and may alter it
 * before Run() returns.
 */
#include "platform/ui/modal_runner.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
class RunWindow : public QWidget {
public:
    ModalRunner runner{this};
    void closeEvent(QCloseEvent* e) override
    {
        // The event is refused so that the runner, not QWidget, decides whether the window goes
        // away.
        e->ignore();
        runner.CloseRequested();
    }
};
} // namespace

TEST(ModalRunner, ResultRules)
{
    struct Case {
        const char* name;
        std::vector<int> results; // set in order from inside the run
        bool closeWindow;         // then the user closes the window
        int expected;
    };
    const Case cases[] = {
        {"one ends", {1}, false, 1},
        {"zero keeps running", {0, 0, 1}, false, 1},
        {"three ends", {3}, false, 3},
        {"closing without a result cancels", {}, true, 2},
        {"zero then close cancels", {0}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunWindow w;
        std::vector<int> seenByClose;
        w.runner.setOnClose([&](int& r) { seenByClose.push_back(r); });
        // A zero timer fires only when an event loop turns, which puts these steps inside Run().
        QTimer::singleShot(0, &w, [&] {
            for (int r : c.results)
                w.runner.setModalResult(r);
            EXPECT_EQ(w.runner.Running(), c.results.empty() || c.results.back() == 0);
            if (c.closeWindow)
                w.close();
        });
        EXPECT_EQ(w.runner.Run(), c.expected);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(seenByClose, std::vector<int>{c.expected});
    }
}

TEST(ModalRunner, CloseHandlerMayChangeTheResultAndWindowRunsAgain)
{
    RunWindow w;
    w.runner.setOnClose([&](int& r) {
        if (r == 3)
            r = 2;
        else if (r == 1)
            w.runner.setModalResult(5); // a finishing step sets another result
        // Result 3 leaves here as 2; result 1 was raised to 5 above, which ModalResult() reports,
        // so 5 is returned.
        r = w.runner.ModalResult() == 5 ? 5 : r;
    });
    QTimer::singleShot(0, &w, [&] { w.runner.setModalResult(3); });
    EXPECT_EQ(w.runner.Run(), 2);
    QTimer::singleShot(0, &w, [&] { w.runner.setModalResult(1); });
    EXPECT_EQ(w.runner.Run(), 5);
}
