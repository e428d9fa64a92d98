/*
 * Lists the styles used by a cell list in a modeless window, one row for a style, and manages that
 * window's lifetime. StyleLegendOpen makes the form if needed, hands it the style set through
 * InitDialog, then has RefreshStyles walk the cells and append rows. fShown records which styles
 * already have a row, so it has to change together with the row layout. A close by the user
 * travels through OnCloseDialog back to the wrapper, which drops its pointer before the form is
 * freed.
 */
#include "takeoff_model/ui/style_legend.h"

#include "platform/core/numbers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// TStyleLegendRow
// ---------------------------------------------------------------------------

TStyleLegendRow::TStyleLegendRow(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(74);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    Example = new TQMRStyleExample(this);
    Example->setFixedWidth(112);
    Example->OnPaint = [ex = Example](TObject* Sender) { ex->PaintStyle(Sender); };
    layout->addWidget(Example);
    auto* namePanel = new QFrame(this);
    namePanel->setFrameShape(QFrame::NoFrame);
    auto* nameLayout = new QVBoxLayout(namePanel);
    nameLayout->setContentsMargins(4, 4, 4, 4);
    NameLabel = new QLabel(namePanel);
    NameLabel->setWordWrap(true);
    nameLayout->addWidget(NameLabel);
    layout->addWidget(namePanel, 1);
}

// ---------------------------------------------------------------------------
// TdlgAdvStyleLegend
// ---------------------------------------------------------------------------

TdlgAdvStyleLegend::TdlgAdvStyleLegend(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvStyleLegend"));
    SetDialogCaption(QStringLiteral("Style Legend"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setBorderStyle(bsSizeToolWin);
    setModal(false);
    setMinimumSize(300, 160);
    SetINISection(QStringLiteral("Style Legend"));
    SetRegKey(QStringLiteral("software\\quorvane\\PlanquillXL\\Style Legend"));
    PosSaver->setDefaultWidth(300);
    PosSaver->setDefaultHeight(160);
    PosSaver->setUsePlacement(false);
    PosSaver->setDefaultCenter(false);

    sbStyles = new QScrollArea(pnlDlgMain);
    sbStyles->setObjectName(QStringLiteral("sbStyles"));
    sbStyles->setWidgetResizable(true);
    fRowsWidget = new QWidget;
    fRows = new QVBoxLayout(fRowsWidget);
    fRows->setContentsMargins(0, 0, 0, 0);
    fRows->setSpacing(5);
    // The stretch stays the last item of the layout: it pushes the rows to the top, and RowCount
    // and addRow count on it being there.
    fRows->addStretch(1);
    sbStyles->setWidget(fRowsWidget);
    auto* layout = new QVBoxLayout(pnlDlgMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sbStyles);

    // The base OK button becomes "Close" without a modal result; Cancel goes.
    btnOK->setText(QStringLiteral("Close"));
    // This removes every connection from the signal to this form, so it has to run before the new
    // one is made.
    disconnect(btnOK, &QAbstractButton::clicked, this, nullptr);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { CloseClick(); });
    btnCancel->hide();
    setButtonPanelAlign(alBottom);
    fShown.clear();
    resize(300, 160);
}

TdlgAdvStyleLegend::~TdlgAdvStyleLegend() = default;

void TdlgAdvStyleLegend::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    btnOK->move((pnlButtons->width() - btnOK->width()) / 2, (pnlButtons->height() - btnOK->height()) / 2);
}

void TdlgAdvStyleLegend::CloseClick()
{
    if (OnCloseDialog)
        OnCloseDialog(this);
    else
        close();
}

void TdlgAdvStyleLegend::closeEvent(QCloseEvent* e)
{
    // Closing the window is the Close button's action.
    if (e->spontaneous() && OnCloseDialog) {
        // Ignoring the event leaves the window to the handler. A close() made by code is not
        // spontaneous, so the fallback in CloseClick goes on to the base.
        e->ignore();
        OnCloseDialog(this);
        return;
    }
    TdlgAdvBasePanelNP::closeEvent(e);
}

int TdlgAdvStyleLegend::RowCount() const
{
    return fRows->count() - 1; // the stretch after the rows
}

TStyleLegendRow* TdlgAdvStyleLegend::Row(int i) const
{
    if (i < 0 || i >= RowCount())
        return nullptr;
    return qobject_cast<TStyleLegendRow*>(fRows->itemAt(i)->widget());
}

// Compares whole numbers, so with "3;12;" style 1 is not found although "12" starts with it. The
// default Style + 1 makes text that is no number count as a mismatch.
bool TdlgAdvStyleLegend::isShown(int Style) const
{
    const QStringList shown = fShown.split(u';', Qt::SkipEmptyParts);
    for (const QString& s : shown)
        if (platform::StrToIntDef(s, Style + 1) == Style)
            return true;
    return false;
}

void TdlgAdvStyleLegend::Clear()
{
    // Going backwards keeps the lower indices valid and leaves the stretch in place. takeAt hands
    // the item over, so both the item and its widget are deleted here.
    for (int i = RowCount() - 1; i >= 0; --i) {
        QLayoutItem* item = fRows->takeAt(i);
        delete item->widget();
        delete item;
    }
    fShown.clear();
}

// Copies the current style of fStyleset into a new row; the caller has checked fStyleset and moved
// it to the wanted style.
void TdlgAdvStyleLegend::addRow()
{
    auto* row = new TStyleLegendRow(fRowsWidget);
    row->Tag = fStyleset->StyleIndex();
    TQMRStyleExample* ex = row->Example;
    ex->setFillStyle(fStyleset->FillStyle());
    ex->setLineColor(fStyleset->LineColor());
    ex->setLineStyle(fStyleset->LineStyle());
    ex->setLineWidth(fStyleset->LineWidth());
    ex->setPointStyle(fStyleset->PointStyle());
    ex->setPointText(fStyleset->PointText());
    row->NameLabel->setText(fStyleset->StyleName().trimmed());
    fRows->insertWidget(RowCount(), row);
}

void TdlgAdvStyleLegend::RefreshStyles(TQMRCustomCellList* CellList)
{
    if (!CellList || !fStyleset)
        return;
    // The getters below read from the current style and cell, so the loop has to move both
    // positions and put them back afterwards.
    const int savedStyle = fStyleset->StyleIndex();
    const int savedCell = CellList->CellIndex();
    for (int i = 0; i < CellList->Count(); ++i) {
        CellList->setCellIndex(i);
        const int s = CellList->Style();
        if (isShown(s))
            continue;
        fStyleset->setStyleIndex(s);
        addRow();
        // Recorded at once, so a repeat in the same pass is skipped: cells with styles 3, 5, 3
        // give "3;5;".
        fShown += QString::number(s) + u';';
    }
    fStyleset->setStyleIndex(savedStyle);
    CellList->setCellIndex(savedCell);
    sbStyles->update();
}

// ---------------------------------------------------------------------------
// TAdvStyleLegendDlg
// ---------------------------------------------------------------------------

TAdvStyleLegendDlg::TAdvStyleLegendDlg(QObject* AOwner) : TQMRAdvBasePanelDlgNP(AOwner)
{
    setCaption(QStringLiteral("Style Legend"));
    SetINISection(QStringLiteral("Style Legend"));
}

// A form made with a parent widget is deleted by that parent; only one made without a parent is
// deleted here.
TAdvStyleLegendDlg::~TAdvStyleLegendDlg()
{
    if (fForm && fOwnsForm)
        delete fForm.data();
}

void TAdvStyleLegendDlg::InitDialog()
{
    if (!fForm)
        return;
    // The base copies into its form slot; the legend is held here, not there.
    fDialog.reset(fForm.data());
    // The destructor empties the slot without deleting, also when the base call throws; otherwise
    // fDialog would free a form that fForm still manages.
    struct Release {
        std::unique_ptr<TdlgAdvBaseNP>& slot;
        ~Release() { (void)slot.release(); }
    } release{fDialog};
    TQMRAdvBasePanelDlgNP::InitDialog();
    fForm->OnCloseDialog = [this](TObject*) { closeHandler(); };
    fForm->setStyleset(fStyleset);
}

void TAdvStyleLegendDlg::Notification(const void* AComponent)
{
    if (AComponent && AComponent == static_cast<const void*>(fStyleset.data()))
        fStyleset = nullptr;
}

void TAdvStyleLegendDlg::StyleLegendOpen(TQMRCustomCellList* CellList, QWidget* AOwner)
{
    if (!fForm) {
        fForm = new TdlgAdvStyleLegend(AOwner);
        fOwnsForm = AOwner == nullptr;
    }
    // InitDialog comes first because RefreshStyles does nothing without the style set it passes
    // on. A form that already exists keeps its rows and parent.
    InitDialog();
    fForm->RefreshStyles(CellList);
    fForm->show();
}

void TAdvStyleLegendDlg::StyleLegendRefresh(TQMRCustomCellList* CellList)
{
    if (fForm)
        fForm->RefreshStyles(CellList);
}

void TAdvStyleLegendDlg::StyleLegendClear()
{
    if (fForm)
        fForm->Clear();
}

void TAdvStyleLegendDlg::StyleLegendHide()
{
    if (!fForm)
        return;
    TdlgAdvStyleLegend* form = fForm.data();
    // Cleared before the form goes, so code reached from hide() already finds no legend.
    fForm = nullptr;
    form->hide();
    delete form;
}

void TAdvStyleLegendDlg::StyleLegendClose()
{
    if (!fForm)
        return;
    TdlgAdvStyleLegend* form = fForm.data();
    fForm = nullptr;
    form->hide();
    form->deleteLater();
}

void TAdvStyleLegendDlg::StyleLegendRestore()
{
    if (fForm)
        fForm->setWindowState(fForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void TAdvStyleLegendDlg::closeHandler()
{
    // The pointer is cleared here first, so a handler of OnDialogClose sees LegendVisible() as
    // false and can open a new legend.
    StyleLegendClose();
    if (OnDialogClose)
        OnDialogClose(this);
}
