/*
 * Fills a three-column grid from a borrowed collection of references and copies it as text. The
 * constructor builds the widgets once; the rows are made anew by fillGrid on every FormShow, so
 * the collection has to be set before the dialog is shown and stay alive until then. Layout and
 * settings go through the base class first, and each override then adds its part for the grid or
 * the Copy button.
 */
#include "drawings/ui/xrefs_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

Tdlg_XRefs::Tdlg_XRefs(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_XRefs"));
    SetDialogCaption(QStringLiteral("External References"));
    setMinimumSize(550, 300);
    PosSaver->setDefaultWidth(550);
    PosSaver->setDefaultHeight(300);

    sgXRefs = new QTableWidget(0, 3, pnlDlgMain);
    sgXRefs->setObjectName(QStringLiteral("sgXRefs"));
    sgXRefs->setHorizontalHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Loaded"), QStringLiteral("Path")});
    sgXRefs->verticalHeader()->hide();
    sgXRefs->setShowGrid(true);
    sgXRefs->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgXRefs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgXRefs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgXRefs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView* header = sgXRefs->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    sgXRefs->setColumnWidth(0, 107);
    sgXRefs->setColumnWidth(1, 64);
    sgXRefs->setColumnWidth(2, 259);

    btnCopy = new TQMRAdvGlowButton(pnlButtons);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setText(QStringLiteral("Copy"));
    btnCopy->setGeometry(4, 68, 72, 33);
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });

    // OK alone closes the dialog.
    btnCancel->hide();
    SetINISection(QStringLiteral("External References Dialog"));
    SetUseINI(true);
    resize(542, 271);
    AlignPanels();
    pnlButtonsResize();
}

void Tdlg_XRefs::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    // The grid is null until the constructor has created it, so a layout pass before that point
    // places the base's panels only.
    if (sgXRefs)
        sgXRefs->setGeometry(pnlDlgMain->rect().adjusted(8, 8, -8, -4));
}

void Tdlg_XRefs::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    // The halving is an integer division done first: a button 33 high gives 16 * 3 = 48, which
    // leaves a gap of 15 below OK.
    if (btnCopy)
        btnCopy->move(btnOK->x(), btnOK->y() + (btnOK->height() / 2) * 3);
}

void Tdlg_XRefs::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    fillGrid();
    pnlButtonsResize();
}

void Tdlg_XRefs::fillGrid()
{
    const int n = FXRefCollection ? int(FXRefCollection->size()) : 0;
    sgXRefs->setRowCount(n);
    QFont cellFont = sgXRefs->font();
    // Qt reports a point size of -1 for a font set in pixels, so the pixel size is the fallback.
    if (font().pointSizeF() > 0)
        cellFont.setPointSizeF(font().pointSizeF());
    else if (font().pixelSize() > 0)
        cellFont.setPixelSize(font().pixelSize());
    for (int r = 0; r < n; ++r) {
        const TXRefInfo& x = (*FXRefCollection)[std::size_t(r)];
        const QString cells[3] = {x.FileName, x.Loaded ? QStringLiteral("Yes") : QStringLiteral("No"),
                                  x.Loaded ? x.Path : QString()};
        for (int c = 0; c < 3; ++c) {
            // The table takes ownership of the item and deletes the one it replaces, so showing
            // the dialog again leaks nothing.
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFont(cellFont);
            sgXRefs->setItem(r, c, item);
        }
    }
}

// Works on the whole grid, whatever is selected. With no references the result is still the header
// line and its line break.
QString Tdlg_XRefs::GridText() const
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < sgXRefs->columnCount(); ++c)
        header << sgXRefs->horizontalHeaderItem(c)->text();
    lines << header.join(u'\t');
    for (int r = 0; r < sgXRefs->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sgXRefs->columnCount(); ++c) {
            const QTableWidgetItem* item = sgXRefs->item(r, c);
            cells << (item ? item->text() : QString());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void Tdlg_XRefs::btnCopyClick()
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(GridText());
}

void Tdlg_XRefs::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(Sender);
    // The third column stretches to fill the grid, so only the first two have widths worth
    // keeping.
    for (int c = 0; c < 2; ++c) {
        const QString key = QStringLiteral("Grid Col %1 Width").arg(c);
        // The current width is the default, so a missing setting changes nothing; a stored zero is
        // ignored because it would hide the column.
        const int w = PosSaver->restoreInteger(key, sgXRefs->columnWidth(c));
        if (w > 0)
            sgXRefs->setColumnWidth(c, w);
    }
}

void Tdlg_XRefs::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(Sender);
    for (int c = 0; c < 2; ++c)
        PosSaver->saveInteger(QStringLiteral("Grid Col %1 Width").arg(c), sgXRefs->columnWidth(c));
}
