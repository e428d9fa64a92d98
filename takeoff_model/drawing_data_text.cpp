#include "takeoff_model/drawing_data_text.h"

#include "takeoff_model/draw_list.h"

#include "foundation/qmr_strings.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"

#include <QLoggingCategory>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcDrawingText, "planquill.takeoff.drawingtext")

// The version of the text that compressDrawing writes.
constexpr int DrawingTextVersion = 4;
// The cell-info field that names the drawing (texts of version 2 and later).
constexpr int DrawingIndexField = 27;
// Texts older than version 2: the field holding the drawing's full file name,
// and the number of fields between it and the page number.
constexpr int OldFileNameField = 14;
constexpr int OldFieldsBeforePage = 10;

const QString CRLF = QStringLiteral("\r\n");

bool beginsWith(const QString& line, QChar c)
{
    return !line.isEmpty() && line.at(0) == c;
}

// The line's content after the kind character and its separator.
QString contentOf(const QString& line)
{
    return line.mid(2);
}

// Lines shorter than this carry no content and are skipped between blocks.
bool isShort(const QString& line)
{
    return line.size() < 3;
}

void skipFields(QString& rest, int n)
{
    for (int k = 0; k < n; ++k)
        PopComma(rest);
}

QString malformedLineMessage(const QString& rowCol, int i, int count, const QString& line)
{
    return QStringLiteral("Invalid drawing format in cell ") + rowCol + QStringLiteral(" on line ")
           + QString::number(i + 1) + QStringLiteral(" of ") + QString::number(count) + QStringLiteral(" - \"")
           + line + QStringLiteral("\".");
}

platform::StringList splitText(const QString& buffer)
{
    platform::StringList list;
    list.setNameValueSeparator(u'=');
    list.setText(buffer);
    return list;
}

} // namespace

QString TDrawingDataText::Write() const
{
    TQMRCustomCellList* cells = fOwner.fDrawingList ? fOwner.fDrawingList->celllist() : nullptr;
    if (!cells)
        return QString();
    const TQMRCustomCellInfo& cell = cells->CellInfo();
    // Stored numbers use "." whatever DecimalSeparator says.
    QString text = QStringLiteral("1,") + fOwner.fSheet + u'=' + QString::number(cell.Units()) + u',' + cell.Scale() + u','
                   + platform::FloatToStr(fOwner.fFactor, platform::FormatSettings::Invariant()) + u','
                   + QString::number(DrawingTextVersion) + QStringLiteral(",OS") + CRLF;
    if (cells->Count() > 0) {
        text += QStringLiteral("2,") + cell.MakeCellInfoString(CellInfoCurrentVersion) + CRLF;
        if (const TQMRPointList* points = cell.pointlist()) {
            const int n = points->Count();
            for (int k = 0; k < n; ++k) {
                text += QStringLiteral("3,");
                text += points->Strings(k);
                text += CRLF;
            }
        }
    }
    return text;
}

int TDrawingDataText::drawingOfCellText(const QString& cellText, int textVersion)
{
    QString fields = cellText;
    PopEquals(fields);
    if (textVersion >= 2) {
        skipFields(fields, DrawingIndexField - 1);
        return platform::StrToIntDef(PopComma(fields), 0);
    }
    auto* drawings = dynamic_cast<TQMRDrawingListOS*>(fOwner.fDrawingList);
    if (!drawings)
        return -1;
    skipFields(fields, OldFileNameField - 1);
    const QString fileName = PopComma(fields);
    skipFields(fields, OldFieldsBeforePage);
    const int page = platform::StrToIntDef(fields, 1);
    const int path = drawings->AddPath(platform::ExtractFilePath(fileName));
    const int found = drawings->IndexOf(platform::ExtractFileName(fileName), page, path);
    if (found >= 0)
        return found;
    drawings->AddDrawing(fileName, page, DrawingTextVersion, 1);
    return drawings->DrawingNo();
}

void TDrawingDataText::reportMissingDrawing(const platform::StringList& theList, int i, const QString& AppendCell,
                                           const QString& rowCol, int drawingNo)
{
    if (!fDefaultCellMessage) {
        fOwner.FMessageResult = QMRRaiseMessageEvent(
            fOwner.FOnMessage, QStringLiteral("Missing Information"),
            QStringLiteral("The default cell containing drawing information appears to be missing. "
                           "Planquill is unable to correctly process takeoff cell ")
                + AppendCell + u'.',
            mtError, TMsgDlgButtons{mbOK}, 0, mbOK, &fOwner);
    }
    fDefaultCellMessage = true;
    // Through Append every cell of the text goes to the caller's cell; a text
    // loaded without a reference names its cells itself.
    QStringList skipped;
    if (!rowCol.isEmpty()) {
        skipped.append(rowCol);
    } else {
        for (int k = i; k < theList.Count(); ++k) {
            if (beginsWith(theList[k], u'2')) {
                QString ref = contentOf(theList[k]);
                skipped.append(PopEquals(ref));
            }
        }
    }
    for (const QString& cell : skipped)
        qCWarning(lcDrawingText).noquote() << "takeoff cell" << cell << "skipped: its drawing" << drawingNo
                                           << "is missing";
    fSkippedCells.append(skipped);
}

void TDrawingDataText::Parse(const platform::StringList& theList, const QString& AppendCell)
{
    const int count = theList.Count();
    if (count > 0 && theList[0].startsWith(QStringLiteral("Scale="))) {
        // The oldest form of the text has no reader: nothing changes, but the
        // owner learns that the cell was not read.
        ++fUnsupportedTexts;
        qCWarning(lcDrawingText).noquote() << "drawing data of cell" << AppendCell
                                           << "is in the unsupported \"Scale=\" form and was not read";
        return;
    }

    QString sheet;
    QString rowCol;
    if (!AppendCell.isEmpty())
        TQMRCustomDrawList::ParseCellRef(AppendCell, sheet, rowCol);

    int i = 0;
    if (count > 0 && beginsWith(theList[0], u'0')) {
        QString rest = contentOf(theList[0]);
        fOwner.fJob = PopBar(rest);
        fOwner.fLocation = PopBar(rest);
        fOwner.fVersion = platform::StrToIntDef(PopBar(rest), 1);
        i = 1;
    }

    while (i < count) {
        if (isShort(theList[i])) {
            ++i;
            continue;
        }
        if (!beginsWith(theList[i], u'1'))
            throw eDrawListException(malformedLineMessage(rowCol, i, count, theList[i]));

        // The block line: only its version is read.
        QString header = contentOf(theList[i]);
        ++i;
        PopEquals(header);
        skipFields(header, 3); // units, scale, factor
        fOwner.fVersion = platform::StrToIntDef(PopComma(header), 1);
        while (i < count && isShort(theList[i]))
            ++i;

        while (i < count && beginsWith(theList[i], u'2')) {
            const QString cellText = contentOf(theList[i]);
            const int drawingNo = drawingOfCellText(cellText, fOwner.fVersion);

            // Select the cell's drawing. A number that names no drawing must not leave the
            // previous drawing current: the cell would be filed under it.
            TQMRCustomCellList* cells = nullptr;
            if (fOwner.fDrawingList && drawingNo >= 0 && drawingNo < fOwner.fDrawingList->Count()) {
                fOwner.fDrawingList->setDrawingNo(drawingNo);
                if (fOwner.fDrawingList->DrawingNo() == drawingNo)
                    cells = fOwner.fDrawingList->celllist();
            }
            if (!cells) {
                reportMissingDrawing(theList, i, AppendCell, rowCol, drawingNo);
                return;
            }

            // Texts older than version 2 are parsed with their own version (so
            // that the fill codes are migrated) and rewritten in the current
            // form at once.
            const bool oldText = fOwner.fVersion < 2;
            const int listVersion = cells->Version();
            if (oldText)
                cells->setVersion(fOwner.fVersion);

            if (fOwner.fListCleared || cells->FindCellInfo(rowCol) == -1) {
                auto points = std::make_unique<TQMREditPointList>();
                points->setLocaleSettings(platform::FormatSettings::Invariant());
                const int n = cells->AddObject(cellText, std::move(points));
                cells->setCellIndex(n);
            } else {
                // The cell exists and is current: its line is replaced and its
                // points are read again. An entry loaded without a point list
                // gets one first.
                if (!cells->pointlist()) {
                    auto points = std::make_unique<TQMREditPointList>();
                    points->setLocaleSettings(platform::FormatSettings::Invariant());
                    cells->setpointlist(std::move(points));
                }
                cells->setCellString(cellText);
                cells->pointlist()->Clear();
            }
            if (!AppendCell.isEmpty())
                cells->setCellRef(rowCol);
            cells->setDrawingIndex(drawingNo);
            if (oldText) {
                cells->UpdateCellString();
                // The entry is in the current form now and names its own
                // version, so a later selection does not migrate it again.
                // The list keeps its own version for its other entries.
                cells->setVersion(listVersion);
            }

            TQMRPointList* points = cells->pointlist();
            ++i;
            while (i < count && beginsWith(theList[i], u'3')) {
                points->Add(contentOf(theList[i]));
                ++i;
                while (i < count && isShort(theList[i]))
                    ++i;
            }
        }
    }
}

void TDrawingDataText::ResetState()
{
    fDefaultCellMessage = false;
    ClearLoadReport();
}

void TDrawingDataText::ClearLoadReport()
{
    fSkippedCells.clear();
    fUnsupportedTexts = 0;
}

void TDrawingDataText::Load(const QString& buffer)
{
    // The cells of the text find their drawings among the project's drawings,
    // so only the takeoff cells are cleared.
    fOwner.ClearCellLists();
    fOwner.fDrawScale = 1.0;
    fOwner.fSheet.clear();
    fOwner.fCellRef = QString();
    fOwner.fSRC.clear();
    ResetState();
    if (buffer.isEmpty())
        return;
    const platform::StringList list = splitText(buffer);
    fOwner.ParseDrawing(list, QString());
    fOwner.fSheet.clear();
    fOwner.fSRC.clear();
}

void TDrawingDataText::Append(const QString& buffer, const QString& AppendCell)
{
    if (!buffer.isEmpty()) {
        const platform::StringList list = splitText(buffer);
        fOwner.ParseDrawing(list, AppendCell);
        return;
    }
    TQMRCustomCellList* cells = fOwner.fDrawingList ? fOwner.fDrawingList->celllist() : nullptr;
    if (!cells)
        return;
    const int k = cells->FindCellInfo(AppendCell);
    if (k != -1)
        cells->Delete(k);
}
