// Restoring the interface form's section "Main" through the settings saver
// (one open of the file for all keys) against reading the same keys from
// one IniFile. The file is a full settings file: "Main" among the sections
// the control's dialogs keep.
#include "foundation/qmr_saver.h"
#include "host_control/main_settings.h"
#include "platform/settings/ini_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the settings file into dir and returns its path. The file lasts only as long as the
// caller's QTemporaryDir, so dir has to outlive every read.
QString writeSettings(const QTemporaryDir& dir)
{
    QByteArray text;
    // Filler ahead of "Main": 30 sections of 12 keys give 360 key lines, with values from 0 to 77
    // (11 * 7).
    for (int s = 0; s < 30; ++s) {
        text += "[Dialog " + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 12; ++k)
            text += "Key " + QByteArray::number(k) + "=" + QByteArray::number(k * 7) + "\r\n";
    }
    // Holds all 22 keys that the plain IniFile benchmark reads, spelled the same, so none of those
    // reads falls back to its default. A key added to one side belongs on the other as well, or
    // the two benchmarks stop doing equal work.
    text += "[Main]\r\nUpdated=0\r\nLast Update Check=45200\r\nUse Styles=1\r\nAuto Update Check=1\r\n"
            "Style File=/srv/public/Documents/Quorvane/Planquill XL/StyleSets.ini\r\n"
            "Only Show Title on New Project=0\r\nReport Title 1=Project:\r\nReport Title 2=Location:\r\n"
            "Report Title 3=Estimator:\r\nAutomatic Conversion=1\r\nFast Comment Selection=1\r\nTheme=19\r\n"
            "Default Units=1\r\nDefault Length Rounding=0\r\nDefault Round Up=0\r\nDefault Use Dual Scale=0\r\n"
            "Default Dual Scale=0\r\nTakeoff Cursor Color Blue=0\r\nSuppress Autoscale Messages=0\r\n"
            "Default CAD Color=1\r\nDefault CAD Black on White=1\r\nDefault CAD Thick Lines=1\r\n";
    const QString file = dir.filePath("PlanquillXL.ini");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // The local QFile is destroyed on return, which flushes and closes it, so the caller finds the
    // complete text on disk.
    return file;
}

// The file, the saver and its handler are set up once outside the loop; only Restore is timed.
void BM_RestoreMainThroughSaver(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = writeSettings(dir);
    TQMRSaver saver;
    saver.setIniName(file);
    saver.setIniSection(QStringLiteral("Main"));
    host_control::TMainSettings s;
    // The handler captures saver and s by reference. Both are declared outside the loop, so they
    // stay valid for each Restore, and every pass writes into the same s.
    saver.Restoring = [&](TObject*) { host_control::RestoreMainSettings(saver, s, true); };
    for (auto _ : state) {
        saver.Restore();
        // Marks the restored value as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(s.Theme);
    }
}
BENCHMARK(BM_RestoreMainThroughSaver);

// Baseline: the same keys from one IniFile opened for the read.
void BM_RestoreMainFromIniFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = writeSettings(dir);
    const QString main = QStringLiteral("Main");
    for (auto _ : state) {
        // Constructed inside the loop so that opening the file counts in each pass, as it does in
        // the saver's restore.
        platform::IniFile ini(file);
        // A new settings object for each pass, so no value is carried over from the pass before.
        host_control::TMainSettings s;
        // The last argument is the value for a missing key. The file has Updated=0 against a
        // default of true here, and Theme=19 against 20 below, so those two results differ from
        // their defaults when the file is really read.
        s.Updated = ini.ReadBool(main, QStringLiteral("Updated"), true);
        s.LastUpdateCheck = ini.ReadInteger(main, QStringLiteral("Last Update Check"), 0);
        s.UseStyles = ini.ReadBool(main, QStringLiteral("Use Styles"), true);
        s.AutoUpdateCheck = ini.ReadBool(main, QStringLiteral("Auto Update Check"), true);
        s.ReportTitle1 = ini.ReadString(main, QStringLiteral("Report Title 1"), QStringLiteral("Project:"));
        s.ReportTitle2 = ini.ReadString(main, QStringLiteral("Report Title 2"), QStringLiteral("Location:"));
        s.ReportTitle3 = ini.ReadString(main, QStringLiteral("Report Title 3"), QStringLiteral("Estimator:"));
        s.AutomaticConversion = ini.ReadBool(main, QStringLiteral("Automatic Conversion"), true);
        s.StyleFile = ini.ReadString(main, QStringLiteral("Style File"), QString());
        s.FastCommentSelection = ini.ReadBool(main, QStringLiteral("Fast Comment Selection"), true);
        s.OnlyShowTitleOnNewProject = ini.ReadBool(main, QStringLiteral("Only Show Title on New Project"), false);
        s.DefaultUnits = ini.ReadInteger(main, QStringLiteral("Default Units"), 1);
        s.DefaultLengthRounding = ini.ReadInteger(main, QStringLiteral("Default Length Rounding"), 0);
        s.DefaultRoundUp = ini.ReadBool(main, QStringLiteral("Default Round Up"), false);
        s.DefaultDualScale = ini.ReadBool(main, QStringLiteral("Default Dual Scale"), false);
        s.DefaultUseDualScale = ini.ReadBool(main, QStringLiteral("Default Use Dual Scale"), false);
        s.Theme = ini.ReadInteger(main, QStringLiteral("Theme"), 20);
        s.TakeoffCursorColorBlue = ini.ReadBool(main, QStringLiteral("Takeoff Cursor Color Blue"), false);
        s.SuppressAutoscaleMessages = ini.ReadBool(main, QStringLiteral("Suppress Autoscale Messages"), false);
        s.DefaultCADColor = ini.ReadBool(main, QStringLiteral("Default CAD Color"), true);
        s.DefaultCADBlackOnWhite = ini.ReadBool(main, QStringLiteral("Default CAD Black on White"), true);
        s.DefaultCADThickLines = ini.ReadBool(main, QStringLiteral("Default CAD Thick Lines"), true);
        benchmark::DoNotOptimize(s.Theme);
    }
}
BENCHMARK(BM_RestoreMainFromIniFile);

} // namespace

BENCHMARK_MAIN();
