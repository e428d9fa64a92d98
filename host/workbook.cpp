/*
 * Keeps a workbook as a small JSON file and plays an add-in's traffic with a late-bound control
 * against it. ReadWorkbook and WriteWorkbook convert between the file and the Workbook structure,
 * while WorkbookDriver holds a reference to that structure and changes it in place as the control
 * answers. Open pushes the project text and cells into the control, Takeoff selects a cell,
 * measures and stores the result, and ComposeProject builds a project text from the control's
 * properties. ComposeProject only returns its text: book_.Project stays as it was, so a caller
 * that wants it saved must store it before WriteWorkbook.
 */
#include "host/workbook.h"

#include "platform/com/bstr.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace host {

// The first match wins and case is ignored, so "sheet1!$b$2" finds "Sheet1!$B$2". The pointer
// leads into the Cells vector and is valid only until a cell is added.
WorkbookCell* Workbook::Find(const QString& ref)
{
    for (WorkbookCell& c : Cells)
        if (c.Ref.compare(ref, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

WorkbookCell& Workbook::Cell(const QString& ref)
{
    if (WorkbookCell* c = Find(ref))
        return *c;
    // Growing the vector may move the cells, so pointers and references taken earlier from Find or
    // Cell must not be used after this. The new cell keeps the spelling of the reference that
    // first asked for it.
    Cells.push_back({});
    Cells.back().Ref = ref;
    return Cells.back();
}

// Everything is read into a local workbook that is moved into the caller's at the very end, so a
// failure at any point leaves book unchanged.
bool ReadWorkbook(const QString& file, Workbook& book, QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    // A top-level array parses without an error, so the object check is needed besides the parse
    // result.
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return failed(QStringLiteral("%1 is not a workbook: %2").arg(file, parse.errorString()));
    const QJsonObject root = doc.object();
    Workbook read;
    read.Project = root.value(QStringLiteral("project")).toString();
    // A missing "cells" key yields an empty array and so a valid workbook without cells. An entry
    // that is not an object turns into an empty one and is refused below for its missing
    // reference.
    for (const QJsonValue& v : root.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject o = v.toObject();
        WorkbookCell c;
        c.Ref = o.value(QStringLiteral("ref")).toString();
        if (c.Ref.isEmpty())
            return failed(QStringLiteral("%1 holds a cell without a reference").arg(file));
        // Only the reference is mandatory. Values that are absent or of another JSON type fall
        // back to 0 or an empty string.
        c.Quantity = o.value(QStringLiteral("quantity")).toDouble();
        c.DrawingData = o.value(QStringLiteral("drawingData")).toString();
        c.Type = o.value(QStringLiteral("type")).toString();
        c.Scale = o.value(QStringLiteral("scale")).toString();
        c.Factor = o.value(QStringLiteral("factor")).toString();
        c.Units = o.value(QStringLiteral("units")).toInt();
        read.Cells.push_back(std::move(c));
    }
    book = std::move(read);
    return true;
}

bool WriteWorkbook(const QString& file, const Workbook& book, QString* error)
{
    QJsonArray cells;
    for (const WorkbookCell& c : book.Cells)
        cells.append(QJsonObject{{QStringLiteral("ref"), c.Ref},
                                 {QStringLiteral("quantity"), c.Quantity},
                                 {QStringLiteral("drawingData"), c.DrawingData},
                                 {QStringLiteral("type"), c.Type},
                                 {QStringLiteral("scale"), c.Scale},
                                 {QStringLiteral("factor"), c.Factor},
                                 {QStringLiteral("units"), c.Units}});
    const QJsonObject root{{QStringLiteral("project"), book.Project}, {QStringLiteral("cells"), cells}};
    QSaveFile f(file);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure in
    // any of the three steps leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

// The book is held by reference and must outlive the driver. The log function may be empty; call()
// tests it before use.
WorkbookDriver::WorkbookDriver(IDispatch* control, Workbook& book, std::function<void(const QString&)> log)
    : control_(ComPtr<IDispatch>(control)), book_(book), log_(std::move(log))
{
}

// The VARIANTs in args are shallow copies of what the callers' Variant objects hold, so those
// objects have to live until the call returns. The shown text stands in for the arguments in the
// log, which keeps whole project texts out of it: "ApplyDefaults" with "()" logs "workbook:
// ApplyDefaults(): " and the outcome.
CallOutcome WorkbookDriver::call(const QString& member, std::uint16_t kind, std::vector<VARIANT> args,
                                 const QString& shown)
{
    CallOutcome out = CallByName(control_.Get(), member, kind, std::move(args));
    if (log_)
        log_(QStringLiteral("workbook: %1%2: %3").arg(member, shown, FormatOutcome(out)));
    return out;
}

namespace {

// There is no conversion: a number or an empty VARIANT gives an empty string, just as an empty
// BSTR does.
QString textOf(const VARIANT& v)
{
    return v.vt == VT_BSTR ? QStringFromBstr(v.bstrVal) : QString();
}

// The folder and drawing part of a project text (its "PathCount" line, the
// part-2 marker and what follows), so that a save by a control that cannot
// give them keeps the drawings the workbook was opened with.
QString openedDrawings(const QString& project)
{
    const QString part2 = QStringLiteral("//Drawing Data Part 2//");
    const qsizetype at = project.indexOf(part2);
    if (at < 0)
        return QString();
    QString pathCount;
    // Only the lines before the marker are searched, and the last PathCount line wins. Other
    // header lines are dropped because ComposeProject puts its own header in front: "A=1",
    // "PathCount=2", marker, rest becomes "PathCount=2", marker, rest.
    for (const QString& line : project.left(at).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("PathCount=")))
            pathCount = line + QStringLiteral("\r\n");
    return pathCount + project.mid(at);
}

} // namespace

// The &= operator always evaluates its right side, so a failed call clears ok without stopping the
// calls after it.
bool WorkbookDriver::Open()
{
    // The header first: each write empties the drawing list, and the
    // default data brings the folders and drawings back.
    bool ok = true;
    // With an empty project text neither the defaults nor ApplyDefaults are sent, but the cells
    // are still loaded.
    if (!book_.Project.isEmpty()) {
        for (const QString& member : {QStringLiteral("DefaultHeader"), QStringLiteral("DefaultData")}) {
            Variant text(VariantOfString(book_.Project));
            ok &= SUCCEEDED(call(member, DISPATCH_PROPERTYPUT, {text.Get()}, QStringLiteral(" = <project text>")).Hr);
        }
        ok &= SUCCEEDED(call(QStringLiteral("ApplyDefaults"), DISPATCH_METHOD, {}, QStringLiteral("()")).Hr);
    }
    ok &= SUCCEEDED(call(QStringLiteral("ClearCells"), DISPATCH_METHOD, {}, QStringLiteral("()")).Hr);
    for (WorkbookCell& cell : book_.Cells) {
        if (cell.DrawingData.isEmpty())
            continue;
        // The outputs of IsPlanquillCell, passed by reference.
        Variant data(VariantOfString(cell.DrawingData));
        // These Variants are the storage the control writes to. The -1 is what the log shows if
        // the control leaves the drawing number alone.
        Variant drawingNo(VariantOfLong(-1));
        Variant scale(VariantOfString(QString()));
        Variant factor(VariantOfString(QString()));
        Variant type(VariantOfString(QString()));
        Variant newCell(VariantOfBool(false));
        // Each entry points into one of the Variants above, so these must stay in scope until the
        // results have been read. The order here has to match the member's parameters after the
        // drawing data.
        VARIANT refs[5];
        refs[0].vt = VT_BYREF | VT_I4;
        refs[0].plVal = &drawingNo.Get().lVal;
        refs[1].vt = VT_BYREF | VT_BSTR;
        refs[1].pbstrVal = &scale.Get().bstrVal;
        refs[2].vt = VT_BYREF | VT_BSTR;
        refs[2].pbstrVal = &factor.Get().bstrVal;
        refs[3].vt = VT_BYREF | VT_BSTR;
        refs[3].pbstrVal = &type.Get().bstrVal;
        refs[4].vt = VT_BYREF | VT_BOOL;
        refs[4].pboolVal = &newCell.Get().boolVal;
        const CallOutcome check = call(QStringLiteral("IsPlanquillCell"), DISPATCH_METHOD,
                                       {data.Get(), refs[0], refs[1], refs[2], refs[3], refs[4]},
                                       QStringLiteral("(<%1>)").arg(cell.Ref));
        // A failed call makes Open return false, whereas a plain "no" from the control, tested
        // next, only skips the cell.
        if (FAILED(check.Hr)) {
            ok = false;
            continue;
        }
        // VARIANT_TRUE is -1, so the test is for non-zero and not for 1. An answer that is not a
        // boolean counts as no.
        if (check.Result.Get().vt != VT_BOOL || !check.Result.Get().boolVal)
            continue;
        // The control's answers replace the texts read from the file; quantity and units stay as
        // they were.
        cell.Type = textOf(type.Get());
        cell.Scale = textOf(scale.Get());
        cell.Factor = textOf(factor.Get());
        if (log_)
            log_(QStringLiteral("workbook: cell %1: %2, drawing %3, scale %4, factor %5")
                     .arg(cell.Ref, cell.Type)
                     .arg(drawingNo.Get().lVal)
                     .arg(QuoteText(cell.Scale), QuoteText(cell.Factor)));
        Variant ref(VariantOfString(cell.Ref));
        ok &= SUCCEEDED(call(QStringLiteral("Append"), DISPATCH_METHOD, {ref.Get(), data.Get()},
                             QStringLiteral("(%1, <drawing data>)").arg(QuoteText(cell.Ref)))
                            .Hr);
    }
    ok &= SUCCEEDED(call(QStringLiteral("CellsLoaded"), DISPATCH_METHOD, {}, QStringLiteral("()")).Hr);
    return ok;
}

bool WorkbookDriver::Select(const QString& ref)
{
    Variant v(VariantOfString(ref));
    return SUCCEEDED(call(QStringLiteral("SRC"), DISPATCH_PROPERTYPUT, {v.Get()}, QStringLiteral(" = ") + QuoteText(ref)).Hr);
}

// All four properties are read before the first assignment, so the cell is either updated as a
// whole or not at all.
bool WorkbookDriver::Describe(WorkbookCell& cell)
{
    const CallOutcome type = call(QStringLiteral("CellType"), DISPATCH_PROPERTYGET, {}, QString());
    const CallOutcome scale = call(QStringLiteral("CellScale"), DISPATCH_PROPERTYGET, {}, QString());
    const CallOutcome factor = call(QStringLiteral("FactorString"), DISPATCH_PROPERTYGET, {}, QString());
    const CallOutcome units = call(QStringLiteral("Units"), DISPATCH_PROPERTYGET, {}, QString());
    if (FAILED(type.Hr) || FAILED(scale.Hr) || FAILED(factor.Hr) || FAILED(units.Hr))
        return false;
    cell.Type = textOf(type.Result.Get());
    cell.Scale = textOf(scale.Result.Get());
    cell.Factor = textOf(factor.Result.Get());
    // Units of another type than VT_I4 become 0, which the grid shows as blank.
    cell.Units = units.Result.Get().vt == VT_I4 ? units.Result.Get().lVal : 0;
    return true;
}

int WorkbookDriver::Takeoff(const QString& ref, TakeoffKind kind)
{
    if (!Select(ref))
        return -1;
    // Indexed by the value of TakeoffKind, so both orders must stay the same: SegmentLength is 2
    // and picks "digitize_SecLen".
    static const QString members[] = {QStringLiteral("digitize_Count"), QStringLiteral("digitize_ContLen"),
                                      QStringLiteral("digitize_SecLen"), QStringLiteral("digitize_Area")};
    // The stored quantity goes in as the starting value, 384 for a cell that holds 384 and 0 for a
    // new one. This pointer is not used after the call; the cell is looked up again once the
    // takeoff has returned.
    WorkbookCell* existing = book_.Find(ref);
    Variant value(VariantOfDouble(existing ? existing->Quantity : 0.0));
    VARIANT byRef;
    byRef.vt = VT_BYREF | VT_R8;
    byRef.pdblVal = &value.Get().dblVal;
    const CallOutcome out = call(members[int(kind)], DISPATCH_METHOD, {byRef}, QStringLiteral("(&quantity)"));
    if (FAILED(out.Hr) || out.Result.Get().vt != VT_I4)
        return -1;
    const int status = out.Result.Get().lVal;
    // Any status but 1 returns before Cell() runs, so a takeoff that was not done neither changes
    // a cell nor adds one.
    if (status != 1)
        return status;
    WorkbookCell& cell = book_.Cell(ref);
    cell.Quantity = value.Get().dblVal;
    const CallOutcome data = call(QStringLiteral("DrawingData"), DISPATCH_PROPERTYGET, {}, QString());
    // If this read fails, the cell keeps the drawing data it had. The result of Describe is not
    // passed on either, so the status remains 1.
    if (SUCCEEDED(data.Hr))
        cell.DrawingData = textOf(data.Result.Get());
    Describe(cell);
    return status;
}

QString WorkbookDriver::ComposeProject(QStringList* missing)
{
    const CallOutcome header = call(QStringLiteral("DefaultHeader"), DISPATCH_PROPERTYGET, {}, QString());
    QString text = SUCCEEDED(header.Hr) ? textOf(header.Result.Get()) : QString();
    if (FAILED(header.Hr) && missing)
        *missing << QStringLiteral("DefaultHeader");
    const CallOutcome count = call(QStringLiteral("DrawingCount"), DISPATCH_PROPERTYGET, {}, QString());
    const CallOutcome paths = call(QStringLiteral("PathData"), DISPATCH_PROPERTYGET, {}, QString());
    // Both values are needed to build the drawing part. If either fails, the whole part comes from
    // the opened text, behind whatever header was read.
    if (FAILED(count.Hr) || FAILED(paths.Hr)) {
        if (missing) {
            if (FAILED(count.Hr))
                *missing << QStringLiteral("DrawingCount");
            if (FAILED(paths.Hr))
                *missing << QStringLiteral("PathData");
        }
        return text + openedDrawings(book_.Project);
    }
    QString pathText = textOf(paths.Result.Get());
    // Counts the non-empty lines, so "A\r\nB\r\n" gives PathCount=2 and an empty text gives 0.
    const int pathCount = int(pathText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size());
    text += QStringLiteral("PathCount=%1\r\n//Drawing Data Part 2//\r\n").arg(pathCount);
    // The drawing infos are appended directly behind the paths, so the last path needs its line
    // end or the first info would run into it.
    if (!pathText.isEmpty() && !pathText.endsWith(QStringLiteral("\r\n")))
        pathText += QStringLiteral("\r\n");
    text += pathText;
    const int drawings = count.Result.Get().vt == VT_I4 ? count.Result.Get().lVal : 0;
    // Indexes start at 0: a DrawingCount of 3 asks for 0, 1 and 2. A count that is not VT_I4 gives
    // no drawings.
    for (int i = 0; i < drawings; ++i) {
        Variant index(VariantOfLong(i));
        const CallOutcome info =
            call(QStringLiteral("DrawingInfo"), DISPATCH_PROPERTYGET, {index.Get()}, QStringLiteral("(%1)").arg(i));
        if (FAILED(info.Hr)) {
            if (missing)
                *missing << QStringLiteral("DrawingInfo");
            // Starts again from the header and drops the paths and infos gathered so far, so a
            // partly read drawing list is not mixed with the opened one.
            return textOf(header.Result.Get()) + openedDrawings(book_.Project);
        }
        text += textOf(info.Result.Get());
    }
    return text;
}

} // namespace host
