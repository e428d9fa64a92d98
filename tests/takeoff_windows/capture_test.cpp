// Point capture: each function's point sequences as point lines, with the
// boxes and the prompt after the last step, and the modal result.
#include "dig_ctrl_support.h"

#include "common/qstring_printer.h"

namespace {

struct CaptureCase {
    const char* name;
    TTabletAction action;
    std::function<void(TestTakeoffWindow&)> steps;
    QStringList lines;
    const char* count;
    const char* length;
    const char* area;
    const char* prompt;
    int result = 2;
    TAction* TfrmAdvDigCtrl_VB::*end = &TfrmAdvDigCtrl_VB::actCancel;
};

using F = TestTakeoffWindow;

void checkCases(WindowFixture& f, const std::vector<CaptureCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.dl.DeleteAll();
        f.dl.setTabletAction(taNone);
        f.w->firstPoint = true;
        TakeoffState s;
        EXPECT_EQ(f.run(c.action, c.steps, &s, c.end), c.result);
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.count, QString::fromUtf8(c.count));
        EXPECT_EQ(s.length, QString::fromUtf8(c.length));
        EXPECT_EQ(s.area, QString::fromUtf8(c.area));
        EXPECT_EQ(s.prompt, QString::fromUtf8(c.prompt));
    }
}

struct Capture : WindowFixture {};

TEST_F(Capture, Counts)
{
    checkCases(*this, {
        {"two points", taCount, [](F& w) { P(w, 10, 20); P(w, 30, 40); }, {"2,10,20", "2,30,40"}, "2", "", "",
         "Select next point."},
        {"OK ends with 1", taCount, [](F& w) { P(w, 1.5, 2.25); }, {"2,1.500,2.250"}, "1", "", "", "Select next point.", 1,
         &F::actClose},
    });
}

} // namespace
