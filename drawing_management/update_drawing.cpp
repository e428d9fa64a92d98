/*
 * Builds a dialog around one radio group whose item list doubles as the dialog's state. The
 * constructor fills in three choices, setAllDrawings drops or re-adds the third, and the item
 * index itself is the update type.
 */
#include "drawing_management/update_drawing.h"

namespace {
const QString kAllDrawings = QStringLiteral("Change path for all drawings");
}

TdlgAdvUpdateDrawing::TdlgAdvUpdateDrawing(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvUpdateDrawing"));
    SetDialogCaption(QStringLiteral("Update Drawing Location"));
    SetINISection(QStringLiteral("Update Drawing Location Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\PlanquillXL\\update drawing location"));
    resize(340, 150);

    rgUpdateType = new TQMRAdvOfficeRadioGroup(pnlDlgMain);
    rgUpdateType->setObjectName(QStringLiteral("rgUpdateType"));
    rgUpdateType->setTitle(QStringLiteral("Update"));
    rgUpdateType->setGeometry(8, 8, 236, 110);
    rgUpdateType->setItems(
        {QStringLiteral("This drawing only"), QStringLiteral("All drawings with the same path"), kAllDrawings});
    // Index 1 exists with two items as well as with three, so the default does not depend on the
    // third choice.
    rgUpdateType->setItemIndex(1);
    setTabOrder(btnOK, btnCancel);
    btnCancel->setDefault(false);
    btnOK->setDefault(true);
}

bool TdlgAdvUpdateDrawing::AllDrawings() const
{
    return rgUpdateType->ItemCount() == 3;
}

void TdlgAdvUpdateDrawing::setAllDrawings(bool Value)
{
    // Checking the count first keeps a repeated True from adding the choice twice.
    if (Value) {
        if (rgUpdateType->ItemCount() < 3)
            rgUpdateType->AddItem(kAllDrawings);
    } else if (rgUpdateType->ItemCount() > 2)
        rgUpdateType->DeleteItem(2);
}

int TdlgAdvUpdateDrawing::updateType() const
{
    return rgUpdateType->ItemIndex();
}

void TdlgAdvUpdateDrawing::setUpdateType(int Value)
{
    if (Value >= 0 && Value < rgUpdateType->ItemCount())
        rgUpdateType->setItemIndex(Value);
}
