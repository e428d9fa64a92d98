/*
 * Picks a reader by file extension, loads the whole file into memory and returns either a drawing
 * or an error text. Refusals by format come first, then the path is resolved to a regular file,
 * its size is checked and its bytes are parsed. References are resolved last, for DXF drawings
 * that were read successfully.
 */
#include "platform/cad/cad_loader.h"

#include "platform/cad/cad_hpgl_reader.h"

#include <QFile>
#include <QFileInfo>

namespace cad {

namespace {
// 2 GiB; a file of exactly this size is still accepted.
constexpr qint64 kMaxFileBytes = qint64(2) << 30;
}

// Judges by the last suffix alone, in any letter case, without touching the disk: "plan.plt.DXF"
// counts as DXF.
CadFormat formatOf(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("dxf"))
        return CadFormat::Dxf;
    if (ext == QLatin1String("dwg"))
        return CadFormat::Dwg;
    if (ext == QLatin1String("dwf") || ext == QLatin1String("dwfx"))
        return CadFormat::Dwf;
    static const QStringList hpgl = {QStringLiteral("plt"),   QStringLiteral("hgl"), QStringLiteral("hg"),
                                     QStringLiteral("hpg"),   QStringLiteral("plo"), QStringLiteral("hp"),
                                     QStringLiteral("hp1"),   QStringLiteral("hpgl2"), QStringLiteral("gl2"),
                                     QStringLiteral("prn"),   QStringLiteral("spl")};
    return hpgl.contains(ext) ? CadFormat::Hpgl : CadFormat::Unknown;
}

ReadResult loadCadFile(const QString& path, const LoadOptions& options)
{
    ReadResult result;
    const CadFormat format = formatOf(path);
    if (format == CadFormat::Dwg) {
        result.error = QStringLiteral("DWG drawings cannot be opened on this platform");
        return result;
    }
    if (format == CadFormat::Dwf) {
        result.error = QStringLiteral("DWF drawings cannot be opened on this platform");
        return result;
    }
    if (format == CadFormat::Unknown) {
        result.error = QStringLiteral("%1 is not a CAD drawing this platform can open")
                           .arg(QFileInfo(path).fileName());
        return result;
    }
    // From here on the resolved path is used for opening and for the drawing's name, while error
    // texts keep the path the caller gave.
    const QString canonical = ReferenceResolver::regularFile(path);
    if (canonical.isEmpty()) {
        result.error = QStringLiteral("%1 is not a readable file").arg(path);
        return result;
    }
    QFile file(canonical);
    // The size is tested before opening because the next step reads everything at once.
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1 cannot be read").arg(path);
        return result;
    }
    const QByteArray bytes = file.readAll();
    result = format == CadFormat::Dxf ? readDxf(bytes, options.limits) : readHpgl(bytes, options.limits);
    // The reader's own error text is passed on unchanged.
    if (!result.drawing)
        return result;
    result.drawing->fileName = canonical;
    if (format == CadFormat::Dxf)
        loadReferences(*result.drawing, canonical, options.references);
    return result;
}

} // namespace cad
