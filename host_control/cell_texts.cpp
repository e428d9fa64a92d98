/*
 * Finds the drawing data inside a cell text and decides whose it is. DrawingDataLines cuts the
 * text after the marker, splits it into lines and drops the blank ones. StripDrawingHeader joins
 * those lines again, and CheckCellText classifies the text by the first two of them. No state is
 * kept between calls.
 */
#include "host_control/cell_texts.h"

#include <vector>

namespace host_control {

namespace {

bool isBlank(const QString& line)
{
    for (const QChar c : line)
        if (c.unicode() > u' ')
            return false;
    return true;
}

// The text after the first "=" (the whole line when it has none).
QStringView valuesOf(const QString& line)
{
    // Without "=" indexOf gives -1, so mid(0) keeps the whole line. The view points into line,
    // which must outlive it.
    return QStringView(line).mid(line.indexOf(u'=') + 1);
}

// The fifth comma-separated value after the first "=" of a drawing record;
// empty when the list is shorter.
QStringView sourceTag(const QString& line)
{
    QStringView rest = valuesOf(line);
    // Drops four values: "1,S=2,a,b,7,OS" starts as "2,a,b,7,OS" and leaves "OS".
    for (int k = 0; k < 4; ++k) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            return {};
        rest = rest.mid(comma + 1);
    }
    const qsizetype comma = rest.indexOf(u',');
    return comma < 0 ? rest : rest.left(comma);
}

constexpr int OldCellRecordCommas = 25;

} // namespace

void DeleteBlankLines(platform::StringList& List)
{
    const int n = List.Count();
    std::vector<bool> blank(static_cast<std::size_t>(n));
    bool any = false;
    for (int i = 0; i < n; ++i) {
        // Only marks here; deleting inside the loop would shift the indexes still to be tested.
        blank[static_cast<std::size_t>(i)] = isBlank(List[i]);
        any = any || blank[static_cast<std::size_t>(i)];
    }
    if (any)
        List.DeleteMarked(blank);
}

platform::StringList DrawingDataLines(const QString& Text, bool* HasMarker)
{
    platform::StringList lines;
    const qsizetype at = Text.indexOf(DrawingDataMarker);
    if (HasMarker)
        *HasMarker = at >= 0;
    if (at < 0)
        return lines;
    qsizetype start = at + DrawingDataMarker.size();
    if (start < Text.size() && Text[start] == u'\r')
        ++start;
    if (start < Text.size() && Text[start] == u'\n')
        ++start;
    lines.setText(Text.mid(start));
    DeleteBlankLines(lines);
    return lines;
}

QString StripDrawingHeader(const QString& Text)
{
    return DrawingDataLines(Text).Text();
}

TCellTextCheck CheckCellText(const QString& DwgData)
{
    bool hasMarker = false;
    const platform::StringList lines = DrawingDataLines(DwgData, &hasMarker);
    if (!hasMarker)
        return {TCellTextKind::New, {}};
    // The count is tested first so that lines[0] and lines[1] exist. A marker with nothing after
    // it is Foreign, not New.
    if (lines.Count() < 2 || !lines[0].startsWith(QLatin1String("1,")) || !lines[1].startsWith(QLatin1String("2,")))
        return {TCellTextKind::Foreign, {}};
    const QStringView tag = sourceTag(lines[0]);
    bool ours = false;
    if (tag == u"OS")
        ours = true;
    else if (tag == u"XL")
        ours = false;
    else
        ours = valuesOf(lines[1]).count(u',') >= OldCellRecordCommas;
    if (!ours)
        return {TCellTextKind::Foreign, {}};
    return {TCellTextKind::Stored, lines[1].mid(2)};
}

} // namespace host_control
