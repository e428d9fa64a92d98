#pragma once
// The host's command language, one command a line, run from a script file or
// typed at the command line:
//
//   # a comment; blank lines are skipped
//   create srv PlanquillTest.Server      create by ProgID; the host becomes its site
//   release srv
//   put srv.Title = "Level 2"            a property put
//   put srv.Item 4 = "door"              with an index
//   get srv.Title                        a property get (its value is the result)
//   get srv.Item 4
//   let v 2.5                            a variable to pass by reference
//   call srv.Scale &v "m"                a method with literal and by-reference arguments
//   call srv.Concat("a", "b")            parentheses and commas may be written
//   expect "ab"                          the last result
//   expect &v 5                          a variable
//   expect hresult E_FAIL                the last call's code (a failed member's own code)
//   expect error "Drawing not found"     the last call's error description
//   answer "Test Server" Yes No          answers for the next messages of that caption
//   quit [code]
//   wait                                 a script run idles in its event loop until the
//                                        window is closed (by the user, the window manager
//                                        or a CLOSE on the control channel) or its time limit
//
// The workbook stand-in (workbook.h), on a created control:
//   workbook open ctl "<file>"           loads the workbook into the control
//   workbook select ctl "Sheet1!$B$2"    selects a cell (writes SRC)
//   workbook takeoff ctl "<ref>" area    count, contlen, seclen or area
//   workbook cell "<ref>"                the cell's drawing data is the last result
//   workbook save ctl "<file>"           composes the project text and writes the file
//
// Values: "text" (with \" \\ \n \t), whole numbers, decimals with ".",
// True, False, Empty. Results, HRESULTs and values are compared as the log
// writes them, so 5 and 5.0 are equal and "5" is not.
//
// In a script run a message is answered from the queue of its caption; a
// message nobody answered fails the run and gets its default button (else
// the first offered of Yes, No, OK, Cancel) so the run can unwind. A call
// that fails fails the run unless the next command expects its hresult or
// error. Interactively a message is logged and left to the object's own box.
// A malformed line stops a script run with its line number and reason.
#include "host/host_site.h"
#include "host/late_bound.h"
#include "host/workbook.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace host {

enum class RunMode { Script, Interactive };

// Exit codes of a run.
inline constexpr int kExitPassed = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitMalformed = 2;
inline constexpr int kExitTimeLimit = 3;

struct Token {
    enum Kind { Word, String, Ref, Equals } kind = Word;
    QString text;
};
// Splits a line; nullopt (and the reason) for an unterminated string or a
// bare "&".
std::optional<std::vector<Token>> Tokenize(const QString& line, QString* error);
// A literal value, or nullopt when the token is none.
std::optional<Variant> ParseLiteral(const Token& token);

class ScriptInterpreter {
public:
    explicit ScriptInterpreter(RunMode mode);
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

    enum class Status { Done, Malformed, Quit, Wait };
    // Runs one line. Malformed: the reason is logged with the line number.
    Status Execute(const QString& line, int lineNumber);
    // After the last line: a call failure nobody expected counts.
    void Finish();
    // Releases every object, newest first.
    void ReleaseAll();

    int Failures() const { return failures_; }
    int QuitCode() const { return quitCode_; }
    RunMode Mode() const { return mode_; }

    // The workbook of the workbook commands.
    Workbook& Book() { return book_; }
    // The named object's dispatch (null when there is none).
    IDispatch* Dispatch(const QString& name);

    std::function<void(const QString& line)> OnLog;

private:
    struct Object {
        QString name;
        ComPtr<IDispatch> dispatch;
    };
    Status malformed(int lineNumber, const QString& reason);
    void log(const QString& line);
    void fail(const QString& line);
    Object* object(const QString& name);
    Status doCreate(const std::vector<Token>& t, int lineNumber);
    Status doRelease(const std::vector<Token>& t, int lineNumber);
    Status doInvoke(const std::vector<Token>& t, int lineNumber, std::uint16_t kind);
    Status doLet(const std::vector<Token>& t, int lineNumber);
    Status doExpect(const std::vector<Token>& t, int lineNumber);
    Status doAnswer(const std::vector<Token>& t, int lineNumber);
    Status doWorkbook(const std::vector<Token>& t, int lineNumber);
    HRESULT onMessage(const SiteMessage& m, std::int32_t* result);

    RunMode mode_;
    ComPtr<HostSite> site_;
    std::vector<Object> objects_;
    std::map<QString, Variant> variables_;
    std::map<QString, std::deque<std::int32_t>> answers_;
    std::optional<CallOutcome> last_;
    Workbook book_;
    int pendingFailureLine_ = 0; // a failed call waiting for its expect
    int failures_ = 0;
    int quitCode_ = -1;
};

// Runs script lines one at a time from the event loop (so the objects'
// timers and deferred work keep running), under a time limit.
class ScriptRun : public QObject {
public:
    ScriptRun(ScriptInterpreter& interpreter, QStringList lines, int timeLimitSeconds, QObject* parent = nullptr);
    void Start();
    // Called once with the run's exit code; not called when the time limit
    // ends the process.
    std::function<void(int exitCode)> OnFinished;
    // Called when the time limit is reached, before the process exits.
    std::function<void()> OnTimeLimit;

private:
    void step();
    void finish(int code);

    ScriptInterpreter& interpreter_;
    QStringList lines_;
    int next_ = 0;
    int timeLimit_;
    QTimer limit_;
    bool done_ = false;
};

} // namespace host
