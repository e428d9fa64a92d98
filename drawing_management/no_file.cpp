/*
 * Asks what to do about a missing drawing file and turns the answer into a modal result. The
 * constructor builds the labels and buttons, then runs setShowBlank, pnlButtonsResize and
 * arrangeLabels so that text and places are set before the first show. A later change of file name
 * or window size goes through arrangeLabels again, because the height of the name decides where
 * the instructions start.
 */
#include "drawing_management/no_file.h"

#include <QLabel>

TdlgAdvNoFile::TdlgAdvNoFile(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvNoFile"));
    SetDialogCaption(QStringLiteral("File Does Not Exist"));
    setButtonPanelAlign(alBottom);
    resize(420, 200);

    lblFileName = new QLabel(pnlDlgMain);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setWordWrap(true);
    lblInstructions = new QLabel(pnlDlgMain);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The base's OK button stays hidden; Browse takes over its result, mrOk.
    btnOK->hide();
    btnBrowse = new TQMRAdvGlowButton(pnlButtons);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("Browse"));
    btnBrowse->setAutoDefault(false);
    btnBrowse->resize(btnCancel->size());
    setButtonModalResult(btnBrowse, mrOk);
    btnBlank = new TQMRAdvGlowButton(pnlButtons);
    btnBlank->setObjectName(QStringLiteral("btnBlank"));
    btnBlank->setText(QStringLiteral("Blank"));
    btnBlank->setAutoDefault(false);
    btnBlank->resize(btnCancel->size());
    setButtonModalResult(btnBlank, mrBlank);
    setTabOrder(btnBrowse, btnBlank);
    setTabOrder(btnBlank, btnCancel);

    // setShowBlank returns at once when the value is unchanged, so the field must be false here
    // for the next call to set the instruction text.
    fShowBlank = false;
    setShowBlank(true);
    pnlButtonsResize();
    arrangeLabels();
}

void TdlgAdvNoFile::setFileName(const QString& Value)
{
    fFileName = Value;
    lblFileName->setText(Value);
    arrangeLabels();
}

void TdlgAdvNoFile::setShowBlank(bool Value)
{
    if (Value == fShowBlank)
        return;
    fShowBlank = Value;
    btnBlank->setVisible(Value);
    lblInstructions->setText(
        Value ? QStringLiteral("The drawing file does not exist. Press Browse to locate the file manually. Press Blank "
                               "to load an empty drawing file. Press Cancel to abort.")
              : QStringLiteral(
                    "The drawing file does not exist. Press Browse to locate the file manually. Press Cancel to abort."));
}

void TdlgAdvNoFile::pnlButtonsResize()
{
    // Covers a call made before the constructor has created the buttons.
    if (!btnBrowse)
        return;
    btnBrowse->move(8, 8);
    btnBlank->move(btnBrowse->x() + btnBrowse->width() + 8, 8);
    btnCancel->move(pnlButtons->width() - btnCancel->width() - 8, 8);
}

void TdlgAdvNoFile::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBasePanelNP::resizeEvent(e);
    arrangeLabels();
}

void TdlgAdvNoFile::arrangeLabels()
{
    // lblInstructions is created second, so once it is set both labels exist.
    if (!lblInstructions)
        return;
    const int w = std::max(0, pnlDlgMain->width() - 32);
    // A name that wraps pushes the instructions down: with a height of 32, top becomes 16 + 32 +
    // 12 = 60.
    lblFileName->setGeometry(16, 16, w, std::max(1, lblFileName->heightForWidth(w)));
    const int top = lblFileName->y() + lblFileName->height() + 12;
    lblInstructions->setGeometry(16, top, w, std::max(0, pnlDlgMain->height() - 4 - top));
}
