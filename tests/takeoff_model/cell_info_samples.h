#pragma once
// Cell-information records shared by the hostile round-trip tests and the
// fuzz targets.
#include "takeoff_model/cell_info.h"

#include <QStringList>

namespace testsupport {

// The string of an on-screen record with a reference, scale, factor, zoom
// and layer flags, in the form of `version`.
inline QString FilledCellInfoString(int version)
{
    TQMRCellInfoOS filled(1);
    filled.setCellRef(QStringLiteral("B7"));
    filled.setScale(QStringLiteral("1:100"));
    filled.setFactor(0.25);
    filled.setZoom(123.456);
    filled.setLayersVisible(QStringLiteral("1011001110"));
    return filled.MakeCellInfoString(version);
}

// An on-screen cell-info string with its zoom field (the 17th after "=")
// blanked: the zoom keeps four significant digits, so a denormal zoom may
// settle one round later than the other fields.
inline QString WithoutZoom(const QString& s)
{
    const qsizetype eq = s.indexOf(u'=');
    QStringList fields = s.mid(eq + 1).split(u',');
    if (fields.size() > 16)
        fields[16].clear();
    return s.left(eq + 1) + fields.join(u',');
}

} // namespace testsupport
