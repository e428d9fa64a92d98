// Opening the setup dialog on a large style library: Digitize_Setup up to
// the dialog's first paint, its style frame filled, with a style file of
// 1,000 styles in 50 groups, against LoadStyleSets of the same file. Setup
// should stay within 3x of loading the set. An empty base dialog shown to
// its first paint gives the floor every dialog of the control starts from.
#include "takeoff_model/ui/style_sets.h"
#include "drawing_management/shell_open.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/setup_dialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 20;

QString writeStyleFile(const QTemporaryDir& dir)
{
    QString text;
    int index = 0;
    for (int g = 0; g < kGroups; ++g) {
        text += QStringLiteral("[Group %1]=%2\r\n").arg(g).arg(index++);
        for (int s = 0; s < kPerGroup; ++s, ++index)
            text += QStringLiteral("  Style %1=%2,%3,0,%4,%5,%1,4,\r\n")
                        .arg(index)
                        .arg((index * 2654435761u) & 0xFFFFFF)
                        .arg(index % 12)
                        .arg(1 + index % 3)
                        .arg(index % 8);
    }
    const QString path = dir.filePath(QStringLiteral("StyleSets.ini"));
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    // Without the file the dialog would stop at its missing-file warning.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return QString();
    return path;
}

// Sees the first paint of any widget of the dialog (the dialog itself is
// covered by its panels and is not painted).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* Dialog) : fDialog(Dialog) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == fDialog)
            painted = true;
        return false;
    }

private:
    QWidget* fDialog;
};

class BenchInterface : public TQMRAdvDigitizer_InterfaceOSM {
public:
    QElapsedTimer clock;
    qint64 untilPaint = 0;
    int styleRows = 0;

protected:
    // Shows the dialog, waits for its first paint, stops the clock and cancels.
    int ExecuteSetupDialog(TdlgAdvSetup_Base& Dialog) override
    {
        PaintWatch watch(&Dialog);
        Dialog.show();
        for (int i = 0; i < 1000 && !watch.painted; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        untilPaint = clock.nsecsElapsed();
        styleRows = 0;
        if (TStyleNode* root = Dialog.frmStyleSet1->Root())
            for (int g = 0; g < root->rowCount(); ++g)
                styleRows += root->child(g)->rowCount();
        Dialog.hide();
        return 2;
    }
};

void BM_DigitizeSetupToFirstPaint(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = writeStyleFile(dir);
    if (file.isEmpty()) {
        state.SkipWithError("the style file could not be written");
        return;
    }
    BenchInterface c;
    TfrmAdvOSTakeoffMulti& w = *c.Window();
    w.StyleSetControl()->setStyleFile(file);
    w.StyleSetControl()->LoadStyleSets();
    w.setStyleFile(file);
    w.setInternalStyleFile(file);
    w.setHaveRestored(true);
    c.setUseStyles(true);
    for (auto _ : state) {
        c.clock.start();
        c.Digitize_Setup();
        state.SetIterationTime(static_cast<double>(c.untilPaint) / 1e9);
    }
    if (c.styleRows != kGroups * kPerGroup)
        state.SkipWithError("the style frame was not filled");
}
BENCHMARK(BM_DigitizeSetupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadStyleSets(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = writeStyleFile(dir);
    if (file.isEmpty()) {
        state.SkipWithError("the style file could not be written");
        return;
    }
    TQMRStyleSet set;
    set.setStyleFile(file);
    for (auto _ : state) {
        set.LoadStyleSets();
        benchmark::DoNotOptimize(set.SetList()->Count());
    }
}
BENCHMARK(BM_LoadStyleSets)->Unit(benchmark::kMillisecond);

// The floor of any dialog here: an empty base dialog from creation to its
// first paint.
void BM_EmptyBaseDialogToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TdlgAdvBaseNP d;
        d.resize(600, 392);
        PaintWatch watch(&d);
        d.show();
        for (int i = 0; i < 1000 && !watch.painted; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        d.hide();
    }
}
BENCHMARK(BM_EmptyBaseDialogToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
