/*
 * Holds the out-of-line parts of the shared records: exception construction, point conversion, the
 * raising of a message event, and the lookups that give a drawing's file kind and a viewer's
 * display name. The functions keep no state between calls and depend only on their arguments and
 * the constant extension lists.
 */
#include "foundation/qmr_base_const.h"

#include "platform/core/paths.h"

#include <utility>

TObject::~TObject() = default;

// fWhat is built from fMessage, not from the parameter, which has been moved from by then. This
// relies on fMessage being declared before fWhat in the class.
Exception::Exception(QString message, int helpContext)
    : fMessage(std::move(message)), fHelpContext(helpContext), fWhat(fMessage.toUtf8())
{
}

TQMRRealPoint MakeRealPoint(double X, double Y)
{
    return TQMRRealPoint{X, Y};
}

TQMRRealPoint FPointToRealPoint(const TFPoint& P)
{
    return TQMRRealPoint{P.X, P.Y};
}

int QMRRaiseMessageEvent(const TQMRMessageDialogEvent& event, const QString& ACaption,
                         const QString& AMessage, TMsgDlgType AMessageType, TMsgDlgButtons AButtonSet,
                         int AHelpContext, TMsgDlgBtn ADefaultButton, TObject* Sender)
{
    int result = 0;
    // Calling an empty std::function would throw, so an unassigned event is skipped and the result
    // stays 0.
    if (event)
        event(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext, ADefaultButton, result, Sender);
    return result;
}

namespace {

// The extension lists of the drawing kinds. The CAD list mixes ";" and ","
// as separators; the lookup is a substring search and does not depend on them.
const QString kCADExtensions =
    QStringLiteral("*.dwg;*.dxf,*.plt;*.hgl;*.hg;*.hpg;*.plo;*.hp;*.hp1,*.hp;*.hpgl2;*.gl2;*.prn;*.spl");
const QString kDWFExtensions = QStringLiteral("*.dwf");
const QString kPDFExtensions = QStringLiteral("*.pdf");

} // namespace

TpqFileType GetFileTypeFromExt(const QString& FileName)
{
    const QString ext = platform::ExtractFileExt(FileName).toLower();
    // An empty extension is never looked up: it would be found everywhere.
    if (ext.isEmpty())
        return pqft_LEAD;
    // The order of the tests decides for a partial extension: ".p" is part of "*.plt" as well as
    // "*.pdf", and gives pqft_CAD because this list is searched first.
    if (kCADExtensions.contains(ext))
        return pqft_CAD;
    if (kDWFExtensions.contains(ext))
        return pqft_CAD2;
    if (kPDFExtensions.contains(ext))
        return pqft_PDF;
    return pqft_LEAD;
}

QString ViewerTypeToStr(TQMRViewerType ViewerType, bool VectorPDF)
{
    switch (ViewerType) {
    case tv_Default:
        return QStringLiteral("Default");
    case tv_Raster:
        return QStringLiteral("Raster");
    case tv_Acrobat:
        return QStringLiteral("Acrobat");
    case tv_CAD:
        return QStringLiteral("CAD");
    case tv_Vector:
        return VectorPDF ? QStringLiteral("Vector PDF") : QStringLiteral("PDF");
    case tv_RasterPDF:
        return QStringLiteral("Raster (PDF)");
    case tv_Unknown:
    case tv_RFU:
    // The cases without a name of their own share the fallback below with stored numbers that
    // match no enumerator.
    case tv_RasterPDF_L:
        break;
    }
    return QStringLiteral("Unknown");
}
