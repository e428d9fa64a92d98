/*
 * Asks the user when to install an update and turns the dialog's outcome into a negative answer
 * code. ShowUpdateQuery copies the request into a new form, shows it modally and derives the
 * answer from the selected radio item. Callers reach it through one process-wide function
 * variable, which can be swapped and restored. The form computes its layout from the panel size,
 * both at construction and after each text change.
 */
#include "host_control/update_query.h"

#include <QScreen>

#include <memory>

namespace {

constexpr int kWidth = 386;
constexpr int kHeight = 269;
constexpr int kGroupHeight = 56;
constexpr int kButtonHeight = 33;

// The local static is set up on first use, so a replacement made during static initialisation also
// works.
TUpdateQueryFunction& queryFunction()
{
    static TUpdateQueryFunction f = ShowUpdateQuery;
    return f;
}

} // namespace

TfrmUpdateQuery::TfrmUpdateQuery(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("frmUpdateQuery"));
    SetDialogCaption(QStringLiteral("Update Available"));
    SetINISection(QStringLiteral("Update Query"));
    PosSaver->setDefaultWidth(kWidth);
    PosSaver->setDefaultHeight(kHeight);
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);

    lblUpdate = new QLabel(pnlDlgMain);
    lblUpdate->setObjectName(QStringLiteral("lblUpdate"));
    lblUpdate->setWordWrap(true);
    lblUpdate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblUpdate->setTextFormat(Qt::PlainText);
    rgUpdate = new TQMRAdvOfficeRadioGroup(pnlDlgMain);
    rgUpdate->setObjectName(QStringLiteral("rgUpdate"));
    rgUpdate->setTitle(QStringLiteral("Update"));
    rgUpdate->setColumns(3);
    rgUpdate->setItems({QStringLiteral("Now"), QStringLiteral("When Workbook Closes"), QStringLiteral("Next Time")});
    // Pressing OK without choosing therefore answers "Now".
    rgUpdate->setItemIndex(0);
    btnCancel->hide();
    AlignPanels();
}

void TfrmUpdateQuery::setUpdateText(const QString& Text)
{
    lblUpdate->setText(Text);
    AlignPanels();
}

void TfrmUpdateQuery::setUpdateRequest(int Index)
{
    // Ignoring other indexes keeps the selection, and so the answer, within the three known codes.
    if (Index >= 0 && Index <= 2)
        rgUpdate->setItemIndex(Index);
}

void TfrmUpdateQuery::AlignPanels()
{
    TdlgAdvBaseNP::AlignPanels();
    // The constructor creates the label before the group, so this one test covers both pointers.
    if (!rgUpdate)
        return;
    const int w = pnlDlgMain->width() - 32;
    // Placed from the bottom up: a panel 269 high puts the button at 224, the group at 156 and
    // leaves the label 132.
    const int buttonsTop = pnlDlgMain->height() - kButtonHeight - 12;
    btnOK->setGeometry((pnlDlgMain->width() - btnOK->width()) / 2, buttonsTop, btnOK->width(), kButtonHeight);
    const int groupTop = buttonsTop - 12 - kGroupHeight;
    rgUpdate->setGeometry(16, groupTop, w, kGroupHeight);
    // On a very low panel the height stops at 0 instead of going negative.
    lblUpdate->setGeometry(16, 12, w, std::max(0, groupTop - 24));
}

int ShowUpdateQuery(const TUpdateQueryRequest& Request)
{
    auto form = std::make_unique<TfrmUpdateQuery>();
    form->setHelpContext(Request.HelpContext);
    form->setHelpFile(Request.HelpFile);
    form->SetINIFile(Request.INIFile);
    form->SetUseINI(true);
    form->setAppColor(Request.AppColor);
    if (Request.Font)
        form->setFormFont(*Request.Font);
    if (Request.FormStyler) {
        form->DialogFormStyler()->setEnabled(true);
        form->setTheme(Request.FormStyler->Style());
    }
    form->setUpdateText(Request.UpdateText);
    // Centred on the application's screen.
    if (const QScreen* screen = form->screen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    if (form->ShowModal() != mrOk)
        return kUpdateWhenWorkbookCloses;
    // Item 0 becomes -1, item 1 becomes -2 and item 2 becomes -3.
    return -1 - form->UpdateRequest();
}

TUpdateQueryFunction SetUpdateQueryFunction(TUpdateQueryFunction Query)
{
    // The moved-from function has no dependable content until the next line assigns it.
    TUpdateQueryFunction previous = std::move(queryFunction());
    queryFunction() = Query ? std::move(Query) : TUpdateQueryFunction(ShowUpdateQuery);
    return previous;
}

const TUpdateQueryFunction& UpdateQueryFunction()
{
    return queryFunction();
}
