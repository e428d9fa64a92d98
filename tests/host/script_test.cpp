// The command language: tokens, values and the lines a run refuses.
#include "host/script.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

// Flattens each token to "kind:text", so one list comparison checks the kinds, the texts, their
// order and their count together. The kind is written as its enumerator's number, so reordering
// the enum breaks the expected lists below even when tokenizing is unchanged.
QStringList texts(const std::vector<Token>& tokens)
{
    QStringList out;
    for (const Token& t : tokens)
        out << QString::number(int(t.kind)) + u':' + t.text;
    return out;
}

TEST(Script, TokensStringsAndReferences)
{
    QString error;
    // Without the C++ escapes the string argument reads "a \"b\"\\". Its last two backslashes are
    // one escaped backslash, so the quote after them ends the string. Parentheses and commas only
    // separate tokens. The reference gives kind 2 with the text v, its ampersand dropped, and a #
    // after other tokens is an ordinary word.
    auto t = Tokenize(QStringLiteral("call srv.Concat(\"a \\\"b\\\"\\\\\", &v, 2.5) # not a comment here"), &error);
    ASSERT_TRUE(t);
    EXPECT_EQ(texts(*t), (QStringList{QStringLiteral("0:call"), QStringLiteral("0:srv.Concat"),
                                      QStringLiteral("1:a \"b\"\\"), QStringLiteral("2:v"), QStringLiteral("0:2.5"),
                                      QStringLiteral("0:#"), QStringLiteral("0:not"), QStringLiteral("0:a"),
                                      QStringLiteral("0:comment"), QStringLiteral("0:here")}));
    // The equals sign is a token of its own, kind 3, even with no space between it and the value.
    t = Tokenize(QStringLiteral("put srv.Item 4 =\"x\""), &error);
    ASSERT_TRUE(t);
    EXPECT_EQ(texts(*t), (QStringList{QStringLiteral("0:put"), QStringLiteral("0:srv.Item"), QStringLiteral("0:4"),
                                      QStringLiteral("3:="), QStringLiteral("1:x")}));
    // A line holding only a comment succeeds with an empty list, which callers must tell apart
    // from the empty optional of a failure.
    t = Tokenize(QStringLiteral("   # only a comment"), &error);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->empty());
    EXPECT_FALSE(Tokenize(QStringLiteral("expect \"open"), &error));
    EXPECT_EQ(error, QStringLiteral("unterminated string"));
    // The ampersand must touch the name it refers to; a space between them fails the whole line.
    EXPECT_FALSE(Tokenize(QStringLiteral("call srv.Scale & v"), &error));
}

TEST(Script, Literals)
{
    struct Case {
        const char* text;
        bool quoted;
        const char* shown; // nullptr: not a value
        VARTYPE vt;
    };
    // 2147483647 is the largest VT_I4, so 2147483648 becomes a VT_R8 instead of overflowing. True,
    // False and Empty match in these mixed cases, while a decimal comma and a hex prefix are
    // refused. In refused rows the type is only filler.
    const Case cases[] = {
        {"42", false, "42", VT_I4},
        {"-7", false, "-7", VT_I4},
        {"2147483648", false, "2147483648", VT_R8},
        {"2.50", false, "2.5", VT_R8},
        {".5", false, "0.5", VT_R8},
        {"1e3", false, "1000", VT_R8},
        {"true", false, "True", VT_BOOL},
        {"FALSE", false, "False", VT_BOOL},
        {"Empty", false, "Empty", VT_EMPTY},
        {"2,5", false, nullptr, VT_EMPTY},
        {"abc", false, nullptr, VT_EMPTY},
        {"0x10", false, nullptr, VT_EMPTY},
        {"line\nbreak", true, "\"line\\nbreak\"", VT_BSTR},
        {"", true, "\"\"", VT_BSTR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = ParseLiteral({c.quoted ? Token::String : Token::Word, QString::fromUtf8(c.text)});
        if (!c.shown) {
            EXPECT_FALSE(v);
            // A refused literal leaves no value to dereference, so the type and format checks are
            // skipped.
            continue;
        }
        ASSERT_TRUE(v);
        EXPECT_EQ(v->Type(), c.vt);
        EXPECT_EQ(FormatValue(v->Get()), QString::fromUtf8(c.shown));
    }
}

TEST(Script, MalformedLinesAreRefusedWithTheirNumberAndReason)
{
    struct Case {
        const char* line;
        const char* logged;
    };
    // The expected reasons also fix the order of the checks. No object srv exists, yet "call srv"
    // and the put without "=" are refused for their form, before the object is looked up. Likewise
    // E_MAYBE is reported rather than the lack of an earlier call.
    const Case cases[] = {
        {"frobnicate srv", "line 3: unknown command frobnicate"},
        {"create srv", "line 3: create takes a name and a ProgID"},
        {"create 1srv Some.Class", "line 3: not a name: 1srv"},
        {"get srv.Title", "line 3: no object named srv"},
        {"call srv", "line 3: call takes object.Member"},
        {"put srv.Title \"x\"", "line 3: put needs \"= value\" at its end"},
        {"let v", "line 3: let takes a name and a value"},
        {"let v maybe", "line 3: not a value: maybe"},
        {"expect", "line 3: expect takes a value, &variable value, hresult code or error \"text\""},
        {"expect 5", "line 3: nothing was called yet"},
        {"expect hresult E_MAYBE", "line 3: not an HRESULT: E_MAYBE"},
        {"expect error Drawing", "line 3: expect error takes a quoted description"},
        {"expect &nothing 1", "line 3: no variable named nothing"},
        {"answer Caption Yes", "line 3: answer takes a quoted caption and one or more answers"},
        {"answer \"Caption\" Later", "line 3: not an answer: Later"},
        {"quit soon", "line 3: not an exit code: soon"},
        {"wait 5", "line 3: wait takes no argument"},
        {"release srv", "line 3: no object named srv"},
        {"call srv.Concat(\"open", "line 3: unterminated string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new interpreter for each line keeps objects, variables and call results from leaking
        // between cases; "nothing was called yet" depends on that.
        ScriptInterpreter interpreter(RunMode::Script);
        QStringList log;
        interpreter.OnLog = [&](const QString& line) { log << line; };
        EXPECT_EQ(interpreter.Execute(QString::fromUtf8(c.line), 3), ScriptInterpreter::Status::Malformed);
        // Comparing the whole list proves that a refused line logs its reason and nothing else.
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.logged)});
    }
}

TEST(Script, AFailedCreateMustBeExpected)
{
    ScriptInterpreter interpreter(RunMode::Script);
    QStringList log;
    interpreter.OnLog = [&](const QString& line) { log << line; };
    // A create that fails is still a well-formed command, so the status is Done, not Malformed;
    // the failure is tracked apart from the status.
    EXPECT_EQ(interpreter.Execute(QStringLiteral("create x No.Such.Class"), 1), ScriptInterpreter::Status::Done);
    // Naming the matching code settles the pending failure, which leaves the count at 0.
    EXPECT_EQ(interpreter.Execute(QStringLiteral("expect hresult CO_E_CLASSSTRING"), 2), ScriptInterpreter::Status::Done);
    EXPECT_EQ(interpreter.Failures(), 0);
    EXPECT_EQ(interpreter.Execute(QStringLiteral("create y No.Such.Class"), 3), ScriptInterpreter::Status::Done);
    // A command other than expect follows the failed create of y, so by now that failure counts.
    EXPECT_EQ(interpreter.Execute(QStringLiteral("let v 1"), 4), ScriptInterpreter::Status::Done);
    EXPECT_EQ(interpreter.Failures(), 1);
    EXPECT_EQ(interpreter.Execute(QStringLiteral("create z No.Such.Class"), 5), ScriptInterpreter::Status::Done);
    // No command follows the create of z, so Finish has to settle this last failure, bringing the
    // count to 2.
    interpreter.Finish();
    EXPECT_EQ(interpreter.Failures(), 2);
    EXPECT_EQ(log[0], QStringLiteral("create x = No.Such.Class: CO_E_CLASSSTRING \"No class is registered for "
                                     "\\\"No.Such.Class\\\"\" [source Registration, help file -, help context 0]"));
    EXPECT_EQ(log[1], QStringLiteral("expect hresult CO_E_CLASSSTRING: ok"));
    EXPECT_TRUE(log.contains(QStringLiteral("line 3: the call failed and nothing expected it")));
    EXPECT_TRUE(log.contains(QStringLiteral("line 5: the call failed and nothing expected it")));
}

} // namespace
