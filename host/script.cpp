/*
 * Splits a command line into tokens, runs it against late-bound COM objects and paces a list of
 * such lines from the Qt event loop. Execute tokenizes the line, settles a call failure still
 * awaiting its expect, then hands the tokens to the first word's handler. Create, get, put and
 * call leave their outcome in last_, which a later expect compares as text. While a call runs, an
 * object may come back through the site into onMessage, which takes answers queued earlier.
 * ScriptRun posts one step at a time and turns statuses and failures into an exit code.
 */
#include "host/script.h"

#include "platform/com/loader.h"
#include "platform/com/registration.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

namespace host {

namespace {

// Accepts ASCII letters, digits and underscores with no leading digit, so an empty string fails.
// Tokenize relies on that to refuse a bare "&".
bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Renders a token for an error message much as it was typed. Strings are quoted again so that "5"
// and 5 stay distinguishable in the log.
QString describe(const Token& t)
{
    switch (t.kind) {
    case Token::String: return QuoteText(t.text);
    case Token::Ref: return u'&' + t.text;
    case Token::Equals: return QStringLiteral("=");
    case Token::Word: break;
    }
    return t.text;
}

} // namespace

std::optional<std::vector<Token>> Tokenize(const QString& line, QString* error)
{
    std::vector<Token> tokens;
    const qsizetype n = line.size();
    qsizetype i = 0;
    // Parentheses and commas count as blanks, so srv.Concat("a", "b") and srv.Concat "a" "b" give
    // the same tokens. Their balance is not checked.
    auto separator = [](QChar c) { return c.isSpace() || c == u'(' || c == u')' || c == u','; };
    while (i < n) {
        const QChar c = line[i];
        if (separator(c)) {
            ++i;
            continue;
        }
        // A "#" starts a comment only before the first token; later in the line it is part of a
        // word, or of a string when quoted.
        if (c == u'#' && tokens.empty())
            break;
        if (c == u'"') {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = line[i++];
                if (d == u'"') {
                    closed = true;
                    break;
                }
                // A backslash before any character other than n, t or r yields that character
                // itself, which covers \" and \\. A path therefore needs doubled backslashes:
                // "C:\dir" reads as C:dir. A backslash that ends the line finds no partner here,
                // and the string is then reported as unterminated.
                if (d == u'\\' && i < n) {
                    const QChar e = line[i++];
                    switch (e.unicode()) {
                    case u'n': text += u'\n'; break;
                    case u't': text += u'\t'; break;
                    case u'r': text += u'\r'; break;
                    default: text += e; break;
                    }
                    continue;
                }
                text += d;
            }
            if (!closed) {
                if (error)
                    *error = QStringLiteral("unterminated string");
                return std::nullopt;
            }
            tokens.push_back({Token::String, text});
            continue;
        }
        // "=" is a token of its own even without blanks around it, so put srv.Title="x" still
        // splits into four tokens.
        if (c == u'=') {
            tokens.push_back({Token::Equals, QStringLiteral("=")});
            ++i;
            continue;
        }
        const bool ref = c == u'&';
        if (ref)
            ++i;
        const qsizetype start = i;
        // A word also ends at a quote, "=" or "&". The characters tested above guarantee that a
        // plain word takes at least one character here, so the outer loop always advances; a lone
        // "&" gives an empty word and is rejected below.
        while (i < n && !separator(line[i]) && line[i] != u'"' && line[i] != u'=' && line[i] != u'&')
            ++i;
        const QString word = line.mid(start, i - start);
        if (ref && !isIdentifier(word)) {
            if (error)
                *error = QStringLiteral("\"&\" must be followed by a variable name");
            return std::nullopt;
        }
        tokens.push_back({ref ? Token::Ref : Token::Word, word});
    }
    return tokens;
}

// The token kind decides first: a quoted "5" or "True" stays a string, and only bare words are
// tried as keywords and numbers. Ref and Equals tokens are never literals.
std::optional<Variant> ParseLiteral(const Token& t)
{
    if (t.kind == Token::String)
        return Variant(VariantOfString(t.text));
    if (t.kind != Token::Word)
        return std::nullopt;
    if (t.text.compare(u"True", Qt::CaseInsensitive) == 0)
        return Variant(VariantOfBool(true));
    if (t.text.compare(u"False", Qt::CaseInsensitive) == 0)
        return Variant(VariantOfBool(false));
    if (t.text.compare(u"Empty", Qt::CaseInsensitive) == 0)
        return Variant();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    // A whole number that fits 32 bits becomes a Long; a larger one falls through to the decimal
    // pattern. So 2147483647 is a Long and 2147483648 a Double.
    if (whole.match(t.text).hasMatch()) {
        const qlonglong v = t.text.toLongLong(&ok);
        if (ok && v >= INT32_MIN && v <= INT32_MAX)
            return Variant(VariantOfLong(std::int32_t(v)));
    }
    if (decimal.match(t.text).hasMatch()) {
        const double d = QLocale::c().toDouble(t.text, &ok);
        if (ok)
            return Variant(VariantOfDouble(d));
    }
    return std::nullopt;
}

ScriptInterpreter::ScriptInterpreter(RunMode mode) : mode_(mode)
{
    // The callback captures this, so the interpreter must stay at its address for as long as the
    // site can be called.
    site_ = ComPtr<HostSite>(new HostSite([this](const SiteMessage& m, std::int32_t* r) { return onMessage(m, r); }),
                             false);
}

ScriptInterpreter::~ScriptInterpreter()
{
    // Done here rather than left to the members' own destruction: answers_ is declared after
    // objects_ and would be gone first, while an object being released may still send a message
    // that onMessage looks up there.
    ReleaseAll();
}

void ScriptInterpreter::ReleaseAll()
{
    // The entry leaves the list before the object is called, so code that runs during SetSite or
    // the final release finds objects_ consistent. The site is withdrawn while o still holds its
    // reference, which is dropped at the end of the pass.
    while (!objects_.empty()) {
        Object o = std::move(objects_.back());
        objects_.pop_back();
        if (auto withSite = o.dispatch.As<IObjectWithSite>())
            withSite->SetSite(nullptr);
    }
}

void ScriptInterpreter::log(const QString& line)
{
    if (OnLog)
        OnLog(line);
}

// Counts toward the run's exit code as well as logging; the script carries on afterwards.
void ScriptInterpreter::fail(const QString& line)
{
    ++failures_;
    log(line);
}

// Logs the reason but leaves failures_ alone. The returned status is what makes ScriptRun stop
// with its own exit code.
ScriptInterpreter::Status ScriptInterpreter::malformed(int lineNumber, const QString& reason)
{
    log(QStringLiteral("line %1: %2").arg(lineNumber).arg(reason));
    return Status::Malformed;
}

// Names are compared case-sensitively. The pointer goes into the vector, so it is valid only until
// an object is added or removed.
ScriptInterpreter::Object* ScriptInterpreter::object(const QString& name)
{
    for (Object& o : objects_)
        if (o.name == name)
            return &o;
    return nullptr;
}

ScriptInterpreter::Status ScriptInterpreter::Execute(const QString& line, int lineNumber)
{
    QString error;
    const auto tokens = Tokenize(line, &error);
    if (!tokens)
        return malformed(lineNumber, error);
    // Returning before the pending-failure check lets blank lines and comments stand between a
    // failed call and its expect.
    if (tokens->empty())
        return Status::Done;
    const Token& head = tokens->front();
    // The command word is case-insensitive. A line that starts with a string, a reference or "="
    // leaves the command empty and ends up as an unknown command.
    const QString command = head.kind == Token::Word ? head.text.toLower() : QString();

    // A failed call must be followed by an expect of its failure.
    if (pendingFailureLine_ && mode_ == RunMode::Script) {
        const bool expectsFailure = command == u"expect" && tokens->size() >= 2 && (*tokens)[1].kind == Token::Word
            && ((*tokens)[1].text == u"hresult" || (*tokens)[1].text == u"error");
        if (!expectsFailure)
            fail(QStringLiteral("line %1: the call failed and nothing expected it").arg(pendingFailureLine_));
        pendingFailureLine_ = 0;
    }

    if (command == u"create")
        return doCreate(*tokens, lineNumber);
    if (command == u"release")
        return doRelease(*tokens, lineNumber);
    if (command == u"get")
        return doInvoke(*tokens, lineNumber, DISPATCH_PROPERTYGET);
    if (command == u"put")
        return doInvoke(*tokens, lineNumber, DISPATCH_PROPERTYPUT);
    if (command == u"call")
        return doInvoke(*tokens, lineNumber, DISPATCH_METHOD);
    if (command == u"let")
        return doLet(*tokens, lineNumber);
    if (command == u"expect")
        return doExpect(*tokens, lineNumber);
    if (command == u"answer")
        return doAnswer(*tokens, lineNumber);
    if (command == u"workbook")
        return doWorkbook(*tokens, lineNumber);
    if (command == u"quit") {
        if (tokens->size() > 2)
            return malformed(lineNumber, QStringLiteral("quit takes at most an exit code"));
        if (tokens->size() == 2) {
            bool ok = false;
            quitCode_ = (*tokens)[1].text.toInt(&ok);
            // The token must be a bare word with a value from 0 to 255, the range a process exit
            // status can carry; quit "3" and quit 256 are malformed.
            if (!ok || (*tokens)[1].kind != Token::Word || quitCode_ < 0 || quitCode_ > 255)
                return malformed(lineNumber, QStringLiteral("not an exit code: %1").arg(describe((*tokens)[1])));
        } else {
            quitCode_ = 0;
        }
        log(QStringLiteral("quit"));
        return Status::Quit;
    }
    if (command == u"wait") {
        if (tokens->size() > 1)
            return malformed(lineNumber, QStringLiteral("wait takes no argument"));
        log(QStringLiteral("wait"));
        return Status::Wait;
    }
    return malformed(lineNumber, QStringLiteral("unknown command %1").arg(describe(head)));
}

// Settles a failure on the last command, since no further Execute will do it. Clearing the mark
// makes a second call harmless.
void ScriptInterpreter::Finish()
{
    if (pendingFailureLine_ && mode_ == RunMode::Script)
        fail(QStringLiteral("line %1: the call failed and nothing expected it").arg(pendingFailureLine_));
    pendingFailureLine_ = 0;
}

ScriptInterpreter::Status ScriptInterpreter::doCreate(const std::vector<Token>& t, int lineNumber)
{
    if (t.size() != 3 || t[1].kind != Token::Word || t[2].kind != Token::Word)
        return malformed(lineNumber, QStringLiteral("create takes a name and a ProgID"));
    const QString name = t[1].text;
    if (!isIdentifier(name))
        return malformed(lineNumber, QStringLiteral("not a name: %1").arg(name));
    // A name has to be released before it can be created again; create never replaces a live
    // object.
    if (object(name))
        return malformed(lineNumber, QStringLiteral("%1 exists already").arg(name));
    const QString progId = t[2].text;
    CallOutcome out;
    CLSID clsid{};
    // Copied into a std::u16string for the null-terminated char16_t text that the lookup takes.
    const std::u16string id(reinterpret_cast<const char16_t*>(progId.utf16()), std::size_t(progId.size()));
    // The result is dropped on purpose: error details left by an earlier call must not be reported
    // as those of this create.
    TakeErrorDetails();
    out.Hr = CLSIDFromString(id.c_str(), &clsid);
    ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(out.Hr))
        out.Hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::Iid, dispatch.ReceiveVoid());
    out.Code = out.Hr;
    // Covers both steps, as a failed lookup skips the instantiation and leaves its own code in Hr.
    if (FAILED(out.Hr))
        out.Error = TakeErrorDetails();
    if (dispatch) {
        // The site is set before the script can address the object by name, so messages from its
        // later calls reach onMessage. Objects without IObjectWithSite are used without one.
        if (auto withSite = dispatch.As<IObjectWithSite>())
            withSite->SetSite(site_->Identity());
        objects_.push_back({name, dispatch});
    }
    // The three-argument form of arg substitutes in one pass, so a "%1" inside the outcome text is
    // left as it is.
    log(QStringLiteral("create %1 = %2: %3").arg(name, progId, FormatOutcome(out)));
    // A failed create is still Done, not Malformed: the next command may expect its code. Zero
    // means nothing is pending, so line numbers must start at 1.
    if (FAILED(out.Hr))
        pendingFailureLine_ = lineNumber;
    last_ = std::move(out);
    return Status::Done;
}

ScriptInterpreter::Status ScriptInterpreter::doRelease(const std::vector<Token>& t, int lineNumber)
{
    if (t.size() != 2 || t[1].kind != Token::Word)
        return malformed(lineNumber, QStringLiteral("release takes a name"));
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->name != t[1].text)
            continue;
        // The reference is moved out and the entry erased first, because SetSite and the final
        // release can run the object's code. Resetting before the log puts any message sent during
        // teardown ahead of the release line.
        ComPtr<IDispatch> d = std::move(it->dispatch);
        objects_.erase(it);
        if (auto withSite = d.As<IObjectWithSite>())
            withSite->SetSite(nullptr);
        d.Reset();
        log(QStringLiteral("release %1").arg(t[1].text));
        return Status::Done;
    }
    return malformed(lineNumber, QStringLiteral("no object named %1").arg(t[1].text));
}

// Serves get, put and call, which differ in kind, in the form of the arguments and in how the line
// is logged. Arguments are all checked before the call, so a malformed line never reaches the
// object.
ScriptInterpreter::Status ScriptInterpreter::doInvoke(const std::vector<Token>& t, int lineNumber, std::uint16_t kind)
{
    const QString verb = t[0].text.toLower();
    if (t.size() < 2 || t[1].kind != Token::Word || !t[1].text.contains(u'.'))
        return malformed(lineNumber, QStringLiteral("%1 takes object.Member").arg(verb));
    const QString target = t[1].text;
    // Splits at the first dot; a second one stays in the member and fails the identifier check, so
    // srv.a.b is refused.
    const qsizetype dot = target.indexOf(u'.');
    const QString objectName = target.left(dot);
    const QString member = target.mid(dot + 1);
    if (!isIdentifier(member))
        return malformed(lineNumber, QStringLiteral("not a member name: %1").arg(member));
    // Arguments; a put ends with "= value".
    std::vector<Token> argTokens(t.begin() + 2, t.end());
    if (kind == DISPATCH_PROPERTYPUT) {
        if (argTokens.size() < 2 || argTokens[argTokens.size() - 2].kind != Token::Equals)
            return malformed(lineNumber, QStringLiteral("put needs \"= value\" at its end"));
        // Drops only the "=", leaving the value as the last argument. For put srv.Item 4 = "door"
        // the tokens 4, =, "door" become 4, "door".
        argTokens.erase(argTokens.end() - 2);
    }
    Object* o = object(objectName);
    if (!o)
        return malformed(lineNumber, QStringLiteral("no object named %1").arg(objectName));
    // values owns the literals while args holds plain VARIANT copies that may point to the same
    // strings, so values has to outlive the call.
    std::vector<Variant> values;
    std::vector<VARIANT> args;
    QStringList shown;
    std::vector<QString> refs;
    values.reserve(argTokens.size());
    for (const Token& a : argTokens) {
        if (a.kind == Token::Equals)
            return malformed(lineNumber, QStringLiteral("\"=\" belongs only to put"));
        if (a.kind == Token::Ref) {
            auto it = variables_.find(a.text);
            if (it == variables_.end())
                return malformed(lineNumber, QStringLiteral("no variable named %1").arg(a.text));
            VARIANT ref;
            // The pointers below lead into the variable's own storage, so what the object writes
            // is seen by later lines without copying back. Map nodes do not move, which keeps them
            // valid during the call.
            VARIANT& v = it->second.Get();
            switch (v.vt) {
            case VT_I4: ref.vt = VT_BYREF | VT_I4; ref.plVal = &v.lVal; break;
            case VT_R8: ref.vt = VT_BYREF | VT_R8; ref.pdblVal = &v.dblVal; break;
            case VT_BOOL: ref.vt = VT_BYREF | VT_BOOL; ref.pboolVal = &v.boolVal; break;
            case VT_BSTR: ref.vt = VT_BYREF | VT_BSTR; ref.pbstrVal = &v.bstrVal; break;
            // A variable set to Empty ends here, as it has no typed storage to point at. The
            // variable's type tag is not passed by reference, so a Double variable stays a Double
            // whatever the object writes.
            default: return malformed(lineNumber, QStringLiteral("variable %1 holds no value to pass").arg(a.text));
            }
            args.push_back(ref);
            refs.push_back(a.text);
            // Formats the value now, before the object can change it; the value after the call is
            // read again from variables_.
            shown << u'&' + a.text + QStringLiteral(" = ") + FormatValue(v);
            continue;
        }
        auto literal = ParseLiteral(a);
        if (!literal)
            return malformed(lineNumber, QStringLiteral("not a value: %1").arg(describe(a)));
        values.push_back(std::move(*literal));
        args.push_back(values.back().Get());
        shown << FormatValue(values.back().Get());
    }

    QString call = verb + u' ' + target;
    // Builds the logged form: put srv.Item 4 = "door" shows as put srv.Item(4) = "door". A call
    // always gets parentheses, even empty ones, while a get has them only with arguments.
    if (kind == DISPATCH_PROPERTYPUT) {
        const QString value = shown.takeLast();
        if (!shown.isEmpty())
            call += u'(' + shown.join(QStringLiteral(", ")) + u')';
        call += QStringLiteral(" = ") + value;
    } else if (kind == DISPATCH_METHOD || !shown.isEmpty()) {
        call += u'(' + shown.join(QStringLiteral(", ")) + u')';
    }
    CallOutcome out = CallByName(o->dispatch.Get(), member, kind, std::move(args));
    QString line = call + QStringLiteral(": ") + FormatOutcome(out);
    QStringList after;
    for (const QString& r : refs)
        after << u'&' + r + QStringLiteral(" = ") + FormatValue(variables_[r].Get());
    // Reference values are shown again only after success, for instance "; &v = 5" behind a call
    // that was logged with &v = 2.5.
    if (!after.isEmpty() && SUCCEEDED(out.Hr))
        line += QStringLiteral("; ") + after.join(QStringLiteral(", "));
    log(line);
    if (FAILED(out.Hr))
        pendingFailureLine_ = lineNumber;
    last_ = std::move(out);
    return Status::Done;
}

ScriptInterpreter::Status ScriptInterpreter::doLet(const std::vector<Token>& t, int lineNumber)
{
    if (t.size() != 3 || t[1].kind != Token::Word || !isIdentifier(t[1].text))
        return malformed(lineNumber, QStringLiteral("let takes a name and a value"));
    auto value = ParseLiteral(t[2]);
    if (!value)
        return malformed(lineNumber, QStringLiteral("not a value: %1").arg(describe(t[2])));
    log(QStringLiteral("let %1 = %2").arg(t[1].text, FormatValue(value->Get())));
    // Replaces an earlier value of the same name, along with its type.
    variables_[t[1].text] = std::move(*value);
    return Status::Done;
}

ScriptInterpreter::Status ScriptInterpreter::doExpect(const std::vector<Token>& t, int lineNumber)
{
    // Compares the logged forms, not the values. A mismatch returns Done so the script goes on; it
    // counts as a failure in a script run and is merely logged interactively.
    auto check = [&](const QString& what, const QString& want, const QString& got) {
        const QString label = QStringLiteral("expect ") + (what.isEmpty() ? want : what + u' ' + want);
        if (want == got)
            log(label + QStringLiteral(": ok"));
        else if (mode_ == RunMode::Script)
            fail(QStringLiteral("line %1: %2: FAILED, got %3").arg(lineNumber).arg(label, got));
        else
            log(label + QStringLiteral(": FAILED, got ") + got);
        return Status::Done;
    };
    // The keyword forms come first. With no third token, hresult or error falls to the literal
    // case below and is refused as not a value.
    if (t.size() == 3 && t[1].kind == Token::Word && t[1].text == u"hresult") {
        const auto code = ParseHResult(t[2].text);
        if (!code || t[2].kind != Token::Word)
            return malformed(lineNumber, QStringLiteral("not an HRESULT: %1").arg(describe(t[2])));
        if (!last_)
            return malformed(lineNumber, QStringLiteral("nothing was called yet"));
        // Both sides pass through the same formatter, so different spellings of one code compare
        // equal. Code is used rather than Hr because it can hold the member's own failure code.
        return check(QStringLiteral("hresult"), FormatHResult(*code), FormatHResult(last_->Code));
    }
    if (t.size() == 3 && t[1].kind == Token::Word && t[1].text == u"error") {
        if (t[2].kind != Token::String)
            return malformed(lineNumber, QStringLiteral("expect error takes a quoted description"));
        if (!last_)
            return malformed(lineNumber, QStringLiteral("nothing was called yet"));
        // Missing error details count as an empty description, so expect error "" holds for a call
        // that gave none.
        return check(QStringLiteral("error"), QuoteText(t[2].text),
                     QuoteText(last_->Error ? last_->Error->Description : QString()));
    }
    if (t.size() == 3 && t[1].kind == Token::Ref) {
        const auto it = variables_.find(t[1].text);
        if (it == variables_.end())
            return malformed(lineNumber, QStringLiteral("no variable named %1").arg(t[1].text));
        const auto want = ParseLiteral(t[2]);
        if (!want)
            return malformed(lineNumber, QStringLiteral("not a value: %1").arg(describe(t[2])));
        return check(u'&' + t[1].text, FormatValue(want->Get()), FormatValue(it->second.Get()));
    }
    if (t.size() == 2) {
        const auto want = ParseLiteral(t[1]);
        if (!want)
            return malformed(lineNumber, QStringLiteral("not a value: %1").arg(describe(t[1])));
        if (!last_)
            return malformed(lineNumber, QStringLiteral("nothing was called yet"));
        return check(QString(), FormatValue(want->Get()), FormatValue(last_->Result.Get()));
    }
    return malformed(lineNumber, QStringLiteral("expect takes a value, &variable value, hresult code or error \"text\""));
}

ScriptInterpreter::Status ScriptInterpreter::doAnswer(const std::vector<Token>& t, int lineNumber)
{
    if (t.size() < 3 || t[1].kind != Token::String)
        return malformed(lineNumber, QStringLiteral("answer takes a quoted caption and one or more answers"));
    // Answers are appended to what is already queued for the caption. After answer "Test Server"
    // Yes No the first such message gets Yes and the second No; a third is unanswered unless more
    // are added.
    std::deque<std::int32_t>& queue = answers_[t[1].text];
    QStringList names;
    for (std::size_t i = 2; i < t.size(); ++i) {
        // Negative values mark a word that names no answer, and quoted tokens are treated the same
        // way.
        const std::int32_t r = t[i].kind == Token::Word ? msg::ParseResult(t[i].text) : -1;
        if (r < 0)
            return malformed(lineNumber, QStringLiteral("not an answer: %1").arg(describe(t[i])));
        queue.push_back(r);
        names << msg::ResultName(r);
    }
    log(QStringLiteral("answer %1: %2").arg(QuoteText(t[1].text), names.join(QStringLiteral(", "))));
    return Status::Done;
}

// The pointer is borrowed: objects_ keeps the reference, so it must not be used after the object
// is released unless the caller takes its own.
IDispatch* ScriptInterpreter::Dispatch(const QString& name)
{
    Object* o = object(name);
    return o ? o->dispatch.Get() : nullptr;
}

ScriptInterpreter::Status ScriptInterpreter::doWorkbook(const std::vector<Token>& t, int lineNumber)
{
    const QString verb = t.size() >= 2 && t[1].kind == Token::Word ? t[1].text.toLower() : QString();
    if (verb == u"cell") {
        if (t.size() != 3 || t[2].kind != Token::String)
            return malformed(lineNumber, QStringLiteral("workbook cell takes a quoted reference"));
        // An unknown cell leaves the default result instead of failing. Storing it in last_ lets a
        // plain expect check the drawing data; the other workbook verbs leave last_ untouched.
        CallOutcome out;
        if (const WorkbookCell* c = book_.Find(t[2].text))
            out.Result = Variant(VariantOfString(c->DrawingData));
        log(QStringLiteral("workbook cell %1 = %2").arg(QuoteText(t[2].text), FormatValue(out.Result.Get())));
        last_ = std::move(out);
        return Status::Done;
    }
    // Takeoff has one more token than the others, its kind. A missing or unknown verb also fails
    // this test and gets the usage text.
    const bool takeoff = verb == u"takeoff";
    if ((verb != u"open" && verb != u"select" && verb != u"save" && !takeoff) || t.size() != (takeoff ? 5u : 4u)
        || t[2].kind != Token::Word || t[3].kind != Token::String || (takeoff && t[4].kind != Token::Word))
        return malformed(lineNumber, QStringLiteral("workbook takes open|select|save <object> \"<text>\", "
                                                    "takeoff <object> \"<ref>\" <kind> or cell \"<ref>\""));
    IDispatch* control = Dispatch(t[2].text);
    if (!control)
        return malformed(lineNumber, QStringLiteral("no object named %1").arg(t[2].text));
    WorkbookDriver driver(control, book_, [this](const QString& line) { log(line); });
    const QString arg = t[3].text;
    bool ok = true;
    QString result;
    if (verb == u"open") {
        QString error;
        // The file is read into book_ before the driver opens it in the control; if reading fails,
        // the control is not called.
        ok = ReadWorkbook(arg, book_, &error);
        if (!ok)
            result = error;
        else
            ok = driver.Open();
    } else if (verb == u"select") {
        ok = driver.Select(arg);
    } else if (takeoff) {
        static const std::pair<const char16_t*, TakeoffKind> kinds[] = {{u"count", TakeoffKind::Count},
                                                                        {u"contlen", TakeoffKind::ContinuousLength},
                                                                        {u"seclen", TakeoffKind::SegmentLength},
                                                                        {u"area", TakeoffKind::Area}};
        const TakeoffKind* kind = nullptr;
        for (const auto& k : kinds)
            if (t[4].text.compare(QStringView(k.first), Qt::CaseInsensitive) == 0)
                kind = &k.second;
        if (!kind)
            return malformed(lineNumber, QStringLiteral("not a takeoff: %1 (count, contlen, seclen or area)").arg(t[4].text));
        // A negative status is a failure. Status 1 with a known cell logs the measured quantity,
        // and other non-negative values are logged as a bare status but still count as ok.
        const int status = driver.Takeoff(arg, *kind);
        ok = status >= 0;
        if (const WorkbookCell* c = book_.Find(arg); c && status == 1)
            result = QStringLiteral("%1 = %2 (%3, scale %4, factor %5, units %6)")
                         .arg(c->Ref)
                         .arg(c->Quantity)
                         .arg(c->Type, QuoteText(c->Scale), QuoteText(c->Factor))
                         .arg(c->Units);
        else
            result = QStringLiteral("status %1").arg(status);
    } else {
        QStringList missing;
        // The composed text has to be in book_ before WriteWorkbook runs, as that is what is
        // written. Items the control does not serve are logged without failing the save.
        book_.Project = driver.ComposeProject(&missing);
        if (!missing.isEmpty())
            log(QStringLiteral("workbook: the control does not serve %1; the project text holds what it gave")
                    .arg(missing.join(QStringLiteral(", "))));
        QString error;
        ok = WriteWorkbook(arg, book_, &error);
        if (!ok)
            result = error;
    }
    const QString line = QStringLiteral("workbook %1 %2 %3").arg(verb, t[2].text, QuoteText(arg))
                         + (takeoff ? u' ' + t[4].text.toLower() : QString()) + QStringLiteral(": ")
                         + (ok ? QStringLiteral("ok") : QStringLiteral("FAILED"))
                         + (result.isEmpty() ? QString() : QStringLiteral(", ") + result);
    // Counted directly rather than through pendingFailureLine_, so a following expect cannot
    // excuse a failed workbook command.
    if (ok || mode_ == RunMode::Interactive)
        log(line);
    else
        fail(line);
    return Status::Done;
}

// Runs inside a call the object is still making, so its log line comes before the line of the
// command that caused it.
HRESULT ScriptInterpreter::onMessage(const SiteMessage& m, std::int32_t* result)
{
    const QString shown = QStringLiteral("message %1 %2 %3 [%4] help %5 default %6")
                              .arg(QuoteText(m.Caption), QuoteText(m.Text), msg::KindName(m.Kind),
                                   msg::ButtonsText(m.Buttons))
                              .arg(m.HelpContext)
                              .arg(msg::ButtonName(m.DefaultButton));
    // S_FALSE leaves the message to the object, and the result is not written.
    if (mode_ == RunMode::Interactive) {
        log(shown + QStringLiteral(": shown by the object"));
        return S_FALSE;
    }
    auto it = answers_.find(m.Caption);
    // A caption whose answers are used up is treated like one that never had any: the default goes
    // back and the run is failed.
    if (it != answers_.end() && !it->second.empty()) {
        *result = it->second.front();
        it->second.pop_front();
        log(shown + QStringLiteral(": ") + msg::ResultName(*result));
        return S_OK;
    }
    *result = msg::DefaultAnswer(m.Buttons, m.DefaultButton);
    fail(shown + QStringLiteral(": FAILED, unanswered; ") + msg::ResultName(*result) + QStringLiteral(" by default"));
    return S_OK;
}

ScriptRun::ScriptRun(ScriptInterpreter& interpreter, QStringList lines, int timeLimitSeconds, QObject* parent)
    : QObject(parent), interpreter_(interpreter), lines_(std::move(lines)), timeLimit_(timeLimitSeconds)
{
    limit_.setSingleShot(true);
    // The timer also fires while an object runs a nested event loop, which is when the limit
    // matters. _exit skips destructors and the usual flushing of streams, hence the explicit
    // fflush before it.
    connect(&limit_, &QTimer::timeout, this, [this] {
        if (done_)
            return;
        if (OnTimeLimit)
            OnTimeLimit();
        // The run may be stuck inside an object's own event loop: nothing
        // can unwind it, so the process ends here.
        std::fflush(nullptr);
        ::_exit(kExitTimeLimit);
    });
}

// A limit of zero or less means none. The first step is posted, so Start returns before any line
// runs; binding it to this cancels it if the run is destroyed.
void ScriptRun::Start()
{
    if (timeLimit_ > 0)
        limit_.start(timeLimit_ * 1000);
    QTimer::singleShot(0, this, [this] { step(); });
}

void ScriptRun::step()
{
    if (done_)
        return;
    // Finish must come before Failures is read, or a failed call on the last line would be missed.
    // An empty script passes.
    if (next_ >= lines_.size()) {
        interpreter_.Finish();
        finish(interpreter_.Failures() ? kExitFailed : kExitPassed);
        return;
    }
    // Line numbers count from 1 while next_ counts from 0. It is taken separately because next_
    // changes in the following expression.
    const int lineNumber = next_ + 1;
    const auto status = interpreter_.Execute(lines_[next_++], lineNumber);
    // A malformed line decides the exit code by itself, whatever failures were counted before it.
    if (status == ScriptInterpreter::Status::Malformed) {
        finish(kExitMalformed);
        return;
    }
    if (status == ScriptInterpreter::Status::Quit) {
        interpreter_.Finish();
        // Failures outrank the requested code: quit 7 after one failure exits with 1.
        finish(interpreter_.Failures() ? kExitFailed : interpreter_.QuitCode());
        return;
    }
    // A wait takes no further step: closing the window ends the run.
    if (status == ScriptInterpreter::Status::Wait)
        return;
    // The next step is posted only after Execute returns, so an object that spins the event loop
    // during a call cannot start the next line early.
    QTimer::singleShot(0, this, [this] { step(); });
}

void ScriptRun::finish(int code)
{
    // Set before OnFinished is called, so a step or time limit that still arrives does nothing.
    done_ = true;
    limit_.stop();
    if (OnFinished)
        OnFinished(code);
}

} // namespace host
