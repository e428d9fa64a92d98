#pragma once
// Tdlg_XRefs: lists the external references of the CAD drawing on screen
// (each referenced drawing or image file, whether it was found and loaded,
// and the folder it was loaded from). The owner sets XRefCollection (the
// viewer's ExternalReferences) and shows the dialog modally; OK closes it.
// Copy puts the grid, header row included, on the clipboard as lines of
// tab-separated cells.
//
// Settings: position and size under "External References Dialog" (default
// 550 x 300), with the widths of the first two columns as "Grid Col 0 Width"
// and "Grid Col 1 Width".
#include "drawings/cad_entities.h"
#include "foundation/base_dialog.h"

#include <QTableWidget>

class Tdlg_XRefs : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit Tdlg_XRefs(QWidget* parent = nullptr);

    QTableWidget* sgXRefs = nullptr;
    TQMRAdvGlowButton* btnCopy = nullptr;

    // Not owned; read when the dialog is shown.
    const TXRefCollection* XRefCollection() const { return FXRefCollection; }
    void setXRefCollection(const TXRefCollection* v) { FXRefCollection = v; }

    // The grid's cells as lines of tab-separated text.
    QString GridText() const;
    void btnCopyClick();

protected:
    void FormShow() override;
    void AlignPanels() override;
    void pnlButtonsResize() override;
    void PosSaverRestoring(TObject* Sender) override;
    void PosSaverSaving(TObject* Sender) override;

private:
    void fillGrid();

    const TXRefCollection* FXRefCollection = nullptr;
};
