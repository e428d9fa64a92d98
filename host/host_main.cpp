/*
 * Turns the command line into one job: registering a library, listing an object's members, running
 * typed commands in a window, or running a script under a time limit. The first two return before
 * a window exists. The window modes collect their lines first, the workbook's ahead of the
 * script's, then join the window, the interpreter and the control channel through callbacks. Log
 * lines pass through the interpreter's OnLog to the window, standard output and an optional file.
 * In a script run the close handler and the run's end share one flag and one exit code, so
 * whichever comes first decides the result.
 */
#include "host/host_main.h"

#include "host/host_window.h"
#include "host/script.h"
#include "host/workbook_view.h"
#include "platform/com/loader.h"
#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "platform/os/host_channel.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace host {

namespace {

constexpr int kDefaultTimeLimit = 600;
// The object a workbook opened with --workbook is loaded into, and the
// add-in version the stand-in reports to it.
const QString kWorkbookObject = QStringLiteral("xl");
const QString kAddInVersion = QStringLiteral("9.1.0.1");

// The signal handler does no more than set this flag, because Qt calls are not allowed inside one;
// a timer in RunHost reads it and closes the window.
std::atomic<bool> interrupted{false};
void onInterrupt(int) { interrupted.store(true); }

void printLine(FILE* to, const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), to);
    // Flushed per line, so that a reader on a pipe sees each entry at once and nothing is lost
    // when the time guard ends the process with _exit, which does not flush stdio.
    std::fflush(to);
}

// Returns the malformed exit code so that a caller can report and leave in one statement. An empty
// problem prints the usage text alone, as --help does, ignoring the returned code.
int usage(const QString& problem)
{
    if (!problem.isEmpty())
        printLine(stderr, QStringLiteral("planquill-host: ") + problem);
    printLine(stderr, QStringLiteral(
        "usage: planquill-host [--workbook <file>] [--script <file> [--log <file>] [--time-limit <seconds>]]\n"
        "       planquill-host --register user|machine <library>\n"
        "       planquill-host --unregister user|machine <library>\n"
        "       planquill-host --members <ProgID>"));
    return kExitMalformed;
}

// Call it straight after the failed call: it takes the error details that call left behind and
// adds their description to the code, as in "E_FAIL: text".
QString failureText(HRESULT hr)
{
    QString s = FormatHResult(hr);
    if (const auto e = TakeErrorDetails(); e && !e->Description.isEmpty())
        s += QStringLiteral(": ") + e->Description;
    return s;
}

int registerLibrary(bool install, const QString& scope, const QString& library)
{
    if (scope != u"user" && scope != u"machine")
        return usage(QStringLiteral("say user or machine, not \"%1\"").arg(scope));
    // Made absolute so that the library loaded, and the path shown in the messages, do not depend
    // on the working directory.
    const QString path = QFileInfo(library).absoluteFilePath();
    HRESULT hr = S_OK;
    void* handle = LoadServerLibrary(path, &hr);
    if (!handle) {
        printLine(stderr, QStringLiteral("planquill-host: ") + failureText(hr));
        return kExitFailed;
    }
    auto dllInstall = reinterpret_cast<DllInstallFn>(ServerEntryPoint(handle, "DllInstall"));
    if (!dllInstall) {
        printLine(stderr, QStringLiteral("planquill-host: %1 has no DllInstall").arg(path));
        return kExitFailed;
    }
    const std::u16string line = scope == u"user" ? u"user" : u"";
    // DllInstall gets 1 to install and 0 to uninstall; the scope travels in its command line,
    // where "user" selects the current user.
    hr = dllInstall(install ? 1 : 0, line.c_str());
    if (FAILED(hr)) {
        printLine(stderr, QStringLiteral("planquill-host: ") + failureText(hr));
        return kExitFailed;
    }
    printLine(stdout, QStringLiteral("%1 %2 for %3")
                          .arg(install ? QStringLiteral("Registered") : QStringLiteral("Unregistered"), path,
                               scope == u"user" ? QStringLiteral("the current user") : QStringLiteral("the machine")));
    return kExitPassed;
}

// Creates a real instance of the class, because the list is read from the object itself through
// IDispatchMembers; an object without that interface ends in a failure.
int listMembers(const QString& progId)
{
    const std::u16string id(reinterpret_cast<const char16_t*>(progId.utf16()), std::size_t(progId.size()));
    CLSID clsid{};
    HRESULT hr = CLSIDFromString(id.c_str(), &clsid);
    ComPtr<IUnknown> object;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::Iid, object.ReceiveVoid());
    if (FAILED(hr)) {
        printLine(stderr, QStringLiteral("planquill-host: ") + failureText(hr));
        return kExitFailed;
    }
    auto members = object.As<IDispatchMembers>();
    if (!members) {
        printLine(stderr, QStringLiteral("planquill-host: %1 does not list its members").arg(progId));
        return kExitFailed;
    }
    std::uint32_t count = 0;
    members->GetMemberCount(&count);
    printLine(stdout, QStringLiteral("%1 %2").arg(progId, GuidToString(clsid)));
    for (std::uint32_t i = 0; i < count; ++i) {
        DISPID dispid = 0;
        std::uint16_t kind = 0;
        Bstr name, signature;
        // A member that cannot be read is left out and the listing goes on.
        if (FAILED(members->GetMember(i, &dispid, &kind, name.Receive(), signature.Receive())))
            continue;
        // Kinds other than method and get are shown as put, so a put by reference appears as put
        // too.
        const QString kindName = kind == DISPATCH_METHOD ? QStringLiteral("method")
            : kind == DISPATCH_PROPERTYGET                ? QStringLiteral("get")
                                                          : QStringLiteral("put");
        // The cast to unsigned keeps negative ids readable: 1 is written as 0x0001 and -4 as
        // 0xFFFFFFFC. Kinds are padded to six characters, the length of "method", to line up the
        // signatures.
        printLine(stdout, QStringLiteral("  0x%1 %2 %3")
                              .arg(QString::number(std::uint32_t(dispid), 16).toUpper().rightJustified(4, u'0'),
                                   kindName.leftJustified(6), signature.ToQString()));
    }
    return kExitPassed;
}

} // namespace

int RunHost(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The updater finds the host by this X11 window class.
    QApplication::setApplicationName(QStringLiteral("XlMain"));
    QApplication::setApplicationDisplayName(QStringLiteral("Planquill XL Host"));

    // Read from Qt rather than argv, after the application object has taken out the options Qt
    // handles itself; mid(1) drops the program name.
    const QStringList args = QApplication::arguments().mid(1);
    QString script, logFile, workbook;
    int timeLimit = kDefaultTimeLimit;
    // Registering and listing return as soon as they are met, so arguments after them are not
    // looked at. An option whose value is absent matches no branch and is reported as unknown, for
    // example a final --script with no file.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((a == u"--register" || a == u"--unregister") && i + 2 < args.size())
            return registerLibrary(a == u"--register", args[i + 1], args[i + 2]);
        if (a == u"--members" && hasValue)
            return listMembers(args[i + 1]);
        if (a == u"--script" && hasValue)
            script = args[++i];
        else if (a == u"--workbook" && hasValue)
            workbook = args[++i];
        else if (a == u"--log" && hasValue)
            logFile = args[++i];
        else if (a == u"--time-limit" && hasValue) {
            bool ok = false;
            timeLimit = args[++i].toInt(&ok);
            // Text that is no number or does not fit an int clears ok; zero and negative limits
            // are refused as well.
            if (!ok || timeLimit <= 0)
                return usage(QStringLiteral("the time limit is a number of seconds"));
        } else if (a == u"--help" || a == u"-h") {
            usage({});
            return kExitPassed;
        } else
            return usage(QStringLiteral("unknown argument \"%1\"").arg(a));
    }

    QStringList lines;
    if (!script.isEmpty()) {
        QFile f(script);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return usage(QStringLiteral("cannot read the script %1").arg(script));
        lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // A final line end leaves one empty piece after the split: "a\nb\n" gives "a", "b" and "".
        // Only that piece goes; blank lines before it stay and keep their place in the line count.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    if (!workbook.isEmpty()) {
        if (!QFileInfo(workbook).isFile())
            return usage(QStringLiteral("cannot read the workbook %1").arg(workbook));
        // As the add-in starts: the control created, told the spreadsheet's
        // and the add-in's versions, then the workbook opened in it.
        QString quoted = workbook;
        // Backslashes are doubled first; in the other order the backslash put before each quote
        // would be doubled as well. The name a"b becomes a\"b.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        // These go before the script's own lines, so a script can use the object from its first
        // line.
        lines = QStringList{QStringLiteral("create %1 PlanquillXL.IPlanquill_IF").arg(kWorkbookObject),
                            QStringLiteral("put %1.ExcelVersion = 16").arg(kWorkbookObject),
                            QStringLiteral("call %1.digitize_setVersion(\"%2\", True)").arg(kWorkbookObject, kAddInVersion),
                            QStringLiteral("workbook open %1 \"%2\"").arg(kWorkbookObject, quoted)}
                + lines;
    }
    QFile log;
    // Opened after the script and workbook have been checked, so a command line refused for either
    // leaves an earlier log untouched.
    if (!logFile.isEmpty()) {
        log.setFileName(logFile);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return usage(QStringLiteral("cannot write the log %1").arg(logFile));
    }

    // Declared before the interpreter and so destroyed after it: the interpreter's log callback
    // writes into this window.
    HostWindow window;
    ScriptInterpreter interpreter(script.isEmpty() ? RunMode::Interactive : RunMode::Script);
    // The workbook view's lines go through the interpreter's callback, so they reach the same
    // three places as the rest of the log.
    window.Workbook()->OnLog = [&](const QString& line) { interpreter.OnLog(line); };
    interpreter.OnLog = [&](const QString& line) {
        window.AppendLog(line);
        // The grid follows the workbook and the control it was opened in.
        if (!workbook.isEmpty())
            window.Workbook()->Attach(interpreter.Dispatch(kWorkbookObject), &interpreter.Book());
        printLine(stdout, line);
        if (log.isOpen()) {
            log.write((line + u'\n').toUtf8());
            log.flush();
        }
    };
    // Stands only until one of the two modes below puts its own close handler in place.
    window.OnClose = [&] { interpreter.ReleaseAll(); };
    window.show();

    // Other programs of this user (the updater) ask the host to come to the
    // front or to close through its control channel.
    platform::THostChannelServer channel;
    // The handlers are set before Listen, so that a first request finds them. A channel that
    // cannot listen is logged and the host runs on without it.
    ServeControlChannel(window, channel);
    if (!channel.Listen(QStringLiteral("XlMain")))
        interpreter.OnLog(QStringLiteral("control channel not available: ") + channel.ErrorString());

    if (script.isEmpty()) {
        window.Attach(interpreter);
        // Ctrl+C in the terminal closes the window like its close button.
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
        QTimer interruptPoll;
        // Looks at the flag ten times a second, so the close runs as ordinary code in the event
        // loop, where releasing objects is possible.
        QObject::connect(&interruptPoll, &QTimer::timeout, &window, [&window] {
            if (interrupted.load())
                window.close();
        });
        interruptPoll.start(100);
        interpreter.OnLog(QStringLiteral("Planquill XL Host: type a command below, or help."));
        // With no script these are the workbook lines alone, numbered from 1. Their status is not
        // looked at, so a failing line does not keep the later ones from running.
        for (qsizetype i = 0; i < lines.size(); ++i)
            interpreter.Execute(lines[i], int(i + 1));
        const int code = app.exec();
        // The close handler has normally released everything already, so ReleaseAll must bear
        // being called again. This call covers an event loop that ended some other way, while the
        // application object still exists.
        interpreter.ReleaseAll();
        return code;
    }

    // A run that an object keeps busy without an event loop cannot see its
    // timer: this last guard ends it shortly after the limit all the same.
    std::thread([timeLimit] {
        // The ten extra seconds let the interpreter's own limit act and log first: with the
        // default of 600 the guard fires at 610. It avoids the window and the interpreter, since
        // the main thread may be stuck in a call, and _exit skips destructors that could wait on
        // it. Being detached, it does not delay a normal end.
        std::this_thread::sleep_for(std::chrono::seconds(timeLimit + 10));
        std::fputs("planquill-host: the run passed its time limit and did not return\n", stderr);
        ::_exit(kExitTimeLimit);
    }).detach();

    int exitCode = kExitPassed;
    bool runFinished = false;
    // A window closed before the run finished (while it waits, or by a CLOSE
    // on the control channel) ends the run with what it has found so far.
    window.OnClose = [&] {
        interpreter.ReleaseAll();
        // A run that has already finished has set its exit code, and closing the window afterwards
        // must not replace it.
        if (runFinished)
            return;
        runFinished = true;
        exitCode = interpreter.Failures() ? kExitFailed : kExitPassed;
        interpreter.OnLog(QStringLiteral("run ended: the window was closed"));
        // Posted rather than called directly, because exit has no effect on an event loop that has
        // not started. The 0 only ends the loop; the process returns exitCode.
        QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
    };
    ScriptRun run(interpreter, lines, timeLimit);
    run.OnTimeLimit = [&] {
        interpreter.OnLog(QStringLiteral("run stopped: the time limit of %1 s was reached").arg(timeLimit));
    };
    // The flag is set first, so a close that follows only releases objects. A malformed line is
    // named before failures are counted; a script that quits with 5 and has no failures logs "run
    // quit with code 5".
    run.OnFinished = [&](int code) {
        runFinished = true;
        exitCode = code;
        if (code == kExitPassed)
            interpreter.OnLog(QStringLiteral("run passed"));
        else if (code == kExitMalformed)
            interpreter.OnLog(QStringLiteral("run stopped: malformed line"));
        else if (interpreter.Failures())
            interpreter.OnLog(QStringLiteral("run failed: %1 failure(s)").arg(interpreter.Failures()));
        else
            interpreter.OnLog(QStringLiteral("run quit with code %1").arg(code));
        interpreter.ReleaseAll();
        // The run may end inside Start, before exec is entered; the posted exit then waits for the
        // loop to begin.
        QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
    };
    run.Start();
    app.exec();
    interpreter.ReleaseAll();
    return exitCode;
}

} // namespace host
