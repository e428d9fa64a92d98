// Cell lists: the first byte picks the list's version, each further line is
// an entry. Selecting an entry reads it and rewriting it writes it; the
// entry written once stays the same when selected and rewritten again (both
// list kinds).
#include "fuzz/fuzz_support.h"
#include "takeoff_model/cell_list.h"

#include <QStringList>

namespace {

template <class List> void checkStable(int version, const QStringList& lines)
{
    List list;
    list.setVersion(version);
    for (const QString& line : lines)
        list.AddObject(line, std::make_unique<TQMREditPointList>());
    for (int i = 0; i < list.Count(); ++i) {
        list.setCellIndex(i);
        list.UpdateCellString();
        const QString once = list.Strings(i);
        list.setCellIndex(-1);
        list.setCellIndex(i);
        list.UpdateCellString();
        FUZZ_CHECK_EQ(list.Strings(i), once);
    }
    (void)list.FindCellInfo(QStringLiteral("A1"));
    list.PurgePhantoms();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int version = data[0] % (CellInfoCurrentVersion + 1);
    QStringList lines = fuzz::text(data + 1, size - 1).split(QStringLiteral("\n"));
    if (lines.size() > 64) // a cell list of a drawing; the lookups are the model-scale work's
        lines = lines.mid(0, 64);
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    checkStable<TQMRCellListOS>(version, lines);
    checkStable<TQMRCellList>(version, lines);
    return 0;
}
