/*
 * Turns project settings into marked "key=value" text and reads such text back in two forms. The
 * writer and both readers share only the marker and the spelling of the keys, so a key changed on
 * one side alone silently reads as its default. The header reader searches only what follows the
 * marker, while the default-data reader searches the whole text and then cuts folder and drawing
 * lines out by position. Neither reader throws on bad content here: a missing marker or a wrong
 * count is reported in the result.
 */
#include "host_control/project_header.h"

#include "host_control/cell_texts.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <algorithm>

namespace host_control {

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Nothing is escaped, so a value has to fit on one line: a line break inside it would start a new
// line that the readers take for another entry.
void addLine(QString& text, QLatin1String key, const QString& value)
{
    text += key;
    text += u'=';
    text += value;
    text += CRLF;
}

// Integer values that are not numbers take the default.
int intValue(const platform::StringList& pairs, const QString& name, int def)
{
    return platform::StrToIntDef(pairs.Values(name), def);
}

// The default travels through intValue as 1 or 0, so a missing key or a non-number keeps it. A
// number other than 1 gives false whatever the default is: "2" is false, "yes" is the default.
bool isOne(const platform::StringList& pairs, const QString& name, bool def)
{
    return intValue(pairs, name, def ? 1 : 0) == 1;
}

// Tests for the key rather than for an empty value: a caption that is present but empty stays
// empty, and only an absent one takes the title.
QString caption(const platform::StringList& pairs, const QString& name, const QString& title)
{
    return pairs.IndexOfName(name) >= 0 ? pairs.Values(name) : title;
}

// The line that is exactly the Part 2 marker; -1 when there is none.
int part2Line(const platform::StringList& lines)
{
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i] == DrawingDataPart2)
            return i;
    return -1;
}

} // namespace

QString WriteProjectHeader(const TProjectHeader& h)
{
    const TProjectDefaults& d = h.Defaults;
    QString text = DrawingDataMarker + CRLF + QStringLiteral("Source=OS") + CRLF;
    addLine(text, QLatin1String("Job"), h.Job);
    addLine(text, QLatin1String("Location"), h.Location);
    addLine(text, QLatin1String("Measurement"), h.Measurement);
    // Writes the current format version, not h.Version, so a header read from an older project is
    // stamped with the current one when it is written again.
    addLine(text, QLatin1String("Version"), QString::number(ProjectDataVersion));
    addLine(text, QLatin1String("Created With Version"), h.CreatedWithVersion);
    addLine(text, QLatin1String("Updated With Version"), h.UpdatedWithVersion);
    addLine(text, QLatin1String("LastDrawing"), QString::number(h.LastDrawing));
    addLine(text, QLatin1String("Last Manager Tab"), QString::number(h.ManagerTab));
    addLine(text, QLatin1String("DualScale"), flag(h.DualScale));
    addLine(text, QLatin1String("ProjectUnits"), QString::number(d.Units));
    addLine(text, QLatin1String("DrawingCount"), QString::number(h.DrawingCount));
    addLine(text, QLatin1String("DefaultCADColor"), flag(d.CADColor));
    addLine(text, QLatin1String("CADWhiteBackground"), flag(d.CADBonW));
    addLine(text, QLatin1String("DefaultCADThickLines"), flag(d.CADThickLines));
    addLine(text, QLatin1String("DefaultLengthRounding"), QString::number(d.LengthRounding));
    addLine(text, QLatin1String("DefaultRound Up"), flag(d.RoundUp));
    addLine(text, QLatin1String("DefaultUseDualScale"), flag(d.UseDualScale));
    addLine(text, QLatin1String("DefaultDualScale"), flag(d.DualScale));
    // One caption that is set writes all three lines. The empty ones are then present in the text,
    // which keeps the reader from filling them with default titles.
    const bool captions = !d.Caption1.isEmpty() || !d.Caption2.isEmpty() || !d.Caption3.isEmpty();
    if (captions) {
        addLine(text, QLatin1String("PrintCaption1"), d.Caption1);
        addLine(text, QLatin1String("PrintCaption2"), d.Caption2);
        addLine(text, QLatin1String("PrintCaption3"), d.Caption3);
    }
    addLine(text, QLatin1String("ShowPrintTitleDialog"), flag(!captions || h.ShowPrintTitleDialog));
    return text;
}

std::optional<TProjectHeader> ReadProjectHeader(const QString& Text, const TProjectDefaults& Defaults)
{
    const qsizetype at = Text.indexOf(DrawingDataMarker);
    if (at < 0)
        return std::nullopt;
    // Steps over the marker and one line end, be it CR LF, a lone CR or a lone LF, so that the
    // pairs begin with the line after the marker. Both checks test the size first because the
    // marker may end the text.
    qsizetype start = at + DrawingDataMarker.size();
    if (start < Text.size() && Text[start] == u'\r')
        ++start;
    if (start < Text.size() && Text[start] == u'\n')
        ++start;
    const platform::StringList pairs(Text.mid(start));

    TProjectHeader h;
    h.Job = pairs.Values(QStringLiteral("Job"));
    h.Location = pairs.Values(QStringLiteral("Location"));
    h.Measurement = pairs.Values(QStringLiteral("Measurement"));
    h.Version = intValue(pairs, QStringLiteral("Version"), 0);
    h.LastDrawing = intValue(pairs, QStringLiteral("LastDrawing"), -1);
    h.CreatedWithVersion = pairs.Values(QStringLiteral("Created With Version"));
    if (h.CreatedWithVersion.isEmpty())
        h.CreatedWithVersion = EarlyCreationVersion;
    h.UpdatedWithVersion = pairs.Values(QStringLiteral("Updated With Version"));
    // Compared as text with no default: a missing key, or a value such as "01", reads as false.
    // The project defaults below go through isOne instead, which keeps the caller's default.
    h.DualScale = pairs.Values(QStringLiteral("DualScale")) == u"1";
    h.ManagerTab = intValue(pairs, QStringLiteral("Last Manager Tab"), 0);
    h.DrawingCount = intValue(pairs, QStringLiteral("DrawingCount"), 0);

    TProjectDefaults& d = h.Defaults;
    d.Units = intValue(pairs, QStringLiteral("ProjectUnits"), Defaults.Units);
    d.CADColor = isOne(pairs, QStringLiteral("DefaultCADColor"), Defaults.CADColor);
    d.CADBonW = true;
    d.CADThickLines = isOne(pairs, QStringLiteral("DefaultCADThickLines"), Defaults.CADThickLines);
    d.LengthRounding = intValue(pairs, QStringLiteral("DefaultLengthRounding"), Defaults.LengthRounding);
    d.RoundUp = isOne(pairs, QStringLiteral("DefaultRound Up"), Defaults.RoundUp);
    d.UseDualScale = isOne(pairs, QStringLiteral("DefaultUseDualScale"), Defaults.UseDualScale);
    d.DualScale = isOne(pairs, QStringLiteral("DefaultDualScale"), Defaults.DualScale);
    d.Caption1 = caption(pairs, QStringLiteral("PrintCaption1"), Defaults.Caption1);
    d.Caption2 = caption(pairs, QStringLiteral("PrintCaption2"), Defaults.Caption2);
    d.Caption3 = caption(pairs, QStringLiteral("PrintCaption3"), Defaults.Caption3);
    h.ShowPrintTitleDialog = pairs.Values(QStringLiteral("ShowPrintTitleDialog")) == u"1";
    return h;
}

// Takes the text apart in two stages: named values first, then folder and drawing lines by their
// position after the Part 2 line. Declared counts are cut to the limits and to the lines present,
// so indexing stays inside the list; the caller has to look at Fault to learn that something was
// cut.
TDefaultData ReadDefaultData(const QString& Text, int MaxPathCount, int MaxDrawingCount)
{
    TDefaultData data;
    const qsizetype at = Text.indexOf(DrawingDataMarker);
    data.HasMarker = at >= 0;
    if (!data.HasMarker) {
        data.Leading = Text;
        return data;
    }
    data.Leading = Text.left(at);

    // The whole text is split, leading text included, so the line index of the Part 2 marker
    // counts from the start of Text and not from the first marker.
    const platform::StringList lines(Text);
    data.Job = lines.Values(QStringLiteral("Job"));
    data.Location = lines.Values(QStringLiteral("Location"));
    data.Measurement = lines.Values(QStringLiteral("Measurement"));
    data.Version = intValue(lines, QStringLiteral("Version"), 0);
    data.LastDrawing = intValue(lines, QStringLiteral("LastDrawing"), -1);
    data.CreatedWithVersion = lines.Values(QStringLiteral("Created With Version"));
    // Versions 0 and 1 end here: no folder or drawing lines are read, SelectDrawing stays -1 and
    // Fault stays empty.
    if (data.Version <= 1)
        return data;

    const int pathCount = intValue(lines, QStringLiteral("PathCount"), 0);
    const int drawingCount = intValue(lines, QStringLiteral("DrawingCount"), 0);
    // Only a Part 2 line between the first and the last line opens folder
    // and drawing lines; the reader never goes past the last line.
    const int part2 = part2Line(lines);
    const bool opened = part2 > 0 && part2 < lines.Count() - 1;
    const int available = opened ? lines.Count() - 1 - part2 : 0;

    const int paths = std::min({std::max(pathCount, 0), MaxPathCount, available});
    for (int k = 0; k < paths; ++k)
        data.PathLines.append(lines[part2 + 1 + k]);
    // Drawing lines begin only after all declared folder lines. If the folders were cut short, the
    // next line could not be told from a folder line, so no drawings are read. With 5 lines
    // available, 2 folders and 4 drawings declared, both folders are taken, 3 lines remain, and 3
    // drawings are read with a Fault.
    const int afterPaths = paths == std::max(pathCount, 0) ? available - paths : 0;
    const int drawings = std::min({std::max(drawingCount, 0), MaxDrawingCount, afterPaths});
    for (int k = 0; k < drawings; ++k)
        data.DrawingLines.append(lines[part2 + 1 + paths + k]);

    if (drawings > 0) {
        const int last = intValue(lines, QStringLiteral("LastDrawing"), 0);
        // The selection must name a drawing that was really read: LastDrawing=7 with 3 drawings
        // selects drawing 0, as does a negative or missing number.
        data.SelectDrawing = last >= 0 && last < drawings ? last : 0;
    }

    // Exceeding a limit is reported ahead of missing lines, because the cut to the limit would
    // also make the counts differ. Negative counts raise no fault, since they were treated as 0.
    if (pathCount > MaxPathCount || drawingCount > MaxDrawingCount) {
        data.Fault = QStringLiteral("The project data declares %1 folders and %2 drawings; a project holds at most "
                                    "%3 folders and %4 drawings.")
                         .arg(pathCount)
                         .arg(drawingCount)
                         .arg(MaxPathCount)
                         .arg(MaxDrawingCount);
    } else if (paths < pathCount || drawings < drawingCount) {
        // Tells an absent marker from one that is the first or last line, where it opens nothing.
        // If the marker is well placed and lines are simply too few, no reason is added.
        const QString where = part2 < 0   ? QStringLiteral(" (the line \"%1\" is missing)").arg(DrawingDataPart2)
                              : !opened ? QStringLiteral(" (the line \"%1\" is misplaced)").arg(DrawingDataPart2)
                                        : QString();
        data.Fault = QStringLiteral("The project data declares %1 folders and %2 drawings but holds %3 folder "
                                    "lines and %4 drawing lines%5.")
                         .arg(pathCount)
                         .arg(drawingCount)
                         .arg(paths)
                         .arg(drawings)
                         .arg(where);
    }
    return data;
}

} // namespace host_control
