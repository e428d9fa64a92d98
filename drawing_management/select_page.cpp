/*
 * Lets the user choose a page number in a spin box and previews that page of a raster file. A
 * change of the number runs sePageChange, which loads the page into a temporary image and copies
 * it to the preview when the load succeeds. The file name and page count are read at that moment,
 * so both have to be set before the number changes. The screen cursor found on showing is kept
 * until done.
 */
#include "drawing_management/select_page.h"

#include "drawings/ui/lead_image_view.h"
#include "platform/ui/cursors.h"

#include <QGuiApplication>
#include <QLabel>

TdlgAdvSelPageL::TdlgAdvSelPageL(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvSelPageL"));
    SetDialogCaption(QStringLiteral("SelectPage"));
    setButtonPanelAlign(alBottom);
    PosSaver->setDefaultCenter(true);
    resize(420, 460);

    QMRLEADImage1 = new TQMRLEADImageView(std::make_unique<TQMRLEADImage>(), pnlDlgMain);
    QMRLEADImage1->setObjectName(QStringLiteral("QMRLEADImage1"));

    lblPage = new QLabel(QStringLiteral("Page No:"), pnlButtons);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    sePage = new TQMRAdvSpinEdit(pnlButtons);
    sePage->setObjectName(QStringLiteral("sePage"));
    sePage->setRange(1, 9999);
    sePage->setValue(1);
    // Connected after the range and the value are set, so building the form starts no load.
    connect(sePage, &QSpinBox::valueChanged, this, [this] { sePageChange(); });
    btnCancel->setDefault(false);
    btnOK->setDefault(true);
    pnlButtonsResize();
    QMRLEADImage1->setGeometry(pnlDlgMain->rect());
}

TdlgAdvSelPageL::~TdlgAdvSelPageL() = default;

int TdlgAdvSelPageL::NumPages() const
{
    return sePage->maximum();
}

void TdlgAdvSelPageL::setNumPages(int Value)
{
    // A maximum below the current number makes the spin box lower the number, which starts a load
    // from here.
    sePage->setMaximum(Value);
}

int TdlgAdvSelPageL::PageNo() const
{
    return sePage->value();
}

void TdlgAdvSelPageL::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Read before the default cursor is set, since done puts this value back.
    fOldCursor = platform::ScreenCursor();
    platform::setScreenCursor(platform::crDefault);
}

void TdlgAdvSelPageL::done(int r)
{
    TdlgAdvBasePanelNP::done(r);
    platform::setScreenCursor(fOldCursor);
}

void TdlgAdvSelPageL::sePageChange()
{
    // Keeps a change raised during a load from starting a second load inside the first.
    if (fBusy)
        return;
    fBusy = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Loaded aside first, so a page that fails leaves the preview as it was.
    TQMRLEADImage page;
    page.GetFileInfo(fFileName, 1);
    if (page.Load(fFileName, fBits, PageNo(), NumPages())) {
        TQMRLEADImage& shown = QMRLEADImage1->Image();
        shown.Assign(page);
        shown.UpdateDrawingBitmap();
        shown.ForceRepaint();
    }
    QGuiApplication::restoreOverrideCursor();
    fBusy = false;
}

void TdlgAdvSelPageL::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    // sePage is null until the constructor has made it; a resize arriving earlier stops here.
    if (!sePage)
        return;
    // A panel 40 high and an edit 24 high give top 8, with the label at 11.
    const int top = (pnlButtons->height() - sePage->height()) / 2;
    lblPage->move(8, top + 3);
    lblPage->adjustSize();
    sePage->move(lblPage->x() + lblPage->width() + 6, top);
}

void TdlgAdvSelPageL::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBasePanelNP::resizeEvent(e);
    if (QMRLEADImage1)
        QMRLEADImage1->setGeometry(pnlDlgMain->rect());
}
