/*
 * Builds the about dialog and the wrapper that runs it. The wrapper holds the settings, and its
 * InitDialog copies them into a fresh form; ReadVersions then turns the file names into label
 * texts, and only after that is the form shown. The base classes handle the program's own version,
 * logo and notice, while the derived ones add the maker's details and the lines for the add-in and
 * the control. Settings must be in place before Execute_Int, since the labels are filled once per
 * run.
 */
#include "host_control/about_box.h"

#include "host_control/form_scope.h"
#include "host_control/product_texts.h"
#include "host_control/takeoff_cursors.h"
#include "platform/ui/styles.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// The label belongs to its parent, which deletes it, and the rectangle is in the parent's
// coordinates.
TQMRAdvLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* l = new TQMRAdvLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    l->setGeometry(r);
    return l;
}

} // namespace

void TQMRAdvLogoImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (OnDoubleClick)
        OnDoubleClick();
    // Accepting the event keeps it from going on to the parent widget, whether or not a handler is
    // set.
    e->accept();
}

TQMRAdvAbout_Base_Dlg::TQMRAdvAbout_Base_Dlg(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("QMRAdvAbout_Base_Dlg"));
    SetDialogCaption(QStringLiteral("About"));
    setHelpContext(612);
    SetINISection(QStringLiteral("About Box"));
    resize(420, 330);
    PosSaver->setDefaultCenter(true);

    Panel1 = new TQMRAdvGroupBox(pnlDlgMain);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 400, 270);
    ProgramIcon = new TQMRAdvLogoImage(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(12, 12, 64, 64);
    // The dialog's handler is looked up at the time of the click, so it can be assigned after
    // construction, as InitDialog does.
    ProgramIcon->OnDoubleClick = [this] {
        if (OnDoubleClick)
            OnDoubleClick(this);
    };
    Label1 = label(Panel1, "Label1", QStringLiteral("Version:"), {90, 16, 60, 18});
    labelVersion = label(Panel1, "labelVersion", QString(), {154, 16, 230, 18});
    lblCopyright = label(Panel1, "lblCopyright", host_control::CopyrightLine(), {90, 40, 300, 18});
    lblNotice = label(Panel1, "lblNotice", QString(), {12, 180, 376, 80});
    lblNotice->setWordWrap(true);
    lblNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GetVersionInfo1 = new TQMRGetVersionInfo(this);

    btnOK->move(336, 286);
    btnCancel->hide();
    afsDialog->OnChange = [this](TObject*) { StyleChanged(); };
}

void TQMRAdvAbout_Base_Dlg::setNotice(const QString& text)
{
    lblNotice->setText(text);
}

void TQMRAdvAbout_Base_Dlg::setLogo(const QImage& image)
{
    ProgramIcon->setPixmap(QPixmap::fromImage(image));
    // A null image clears the picture but leaves the logo at its present size, 64 by 64 from the
    // constructor, instead of shrinking it to nothing.
    if (!image.isNull())
        ProgramIcon->resize(image.size());
}

void TQMRAdvAbout_Base_Dlg::ReadVersions()
{
    // The name must have been set with setExeName before this. The suffix is fixed text, so a
    // product version "7.2" reads "7.2 (64bit)".
    GetVersionInfo1->setFileName(fExeName);
    GetVersionInfo1->Execute();
    labelVersion->setText(GetVersionInfo1->ProdVerNum() + QStringLiteral(" (64bit)"));
}

void TQMRAdvAbout_Base_Dlg::FormActivate()
{
    // A minimised or maximised state saved earlier is not kept.
    PosSaver->SetWindowState(wsNormal);
    // The window state is reset first, so the base class already finds it normal when it handles
    // the activation.
    TdlgAdvBaseNP::FormActivate();
}

void TQMRAdvAbout_Base_Dlg::StyleChanged()
{
    Panel1->setBorderColor(platform::StylePalette(afsDialog->Style()).Border);
}

TKXAdvAbout_Dlg::TKXAdvAbout_Dlg(QWidget* parent) : TQMRAdvAbout_Base_Dlg(parent)
{
    setObjectName(QStringLiteral("KXAdvAbout_Dlg"));
    // Replaces the default centring that the base constructor has just switched on.
    PosSaver->setDefaultCenter(false);
    PosSaver->setApplicationCenter(true);
    lblMaker = label(Panel1, "lblMaker", host_control::MakerName, {90, 64, 300, 18});
    lblAddress1 = label(Panel1, "lblAddress1", host_control::MakerAddress1, {90, 82, 300, 18});
    lblAddress2 = label(Panel1, "lblAddress2", host_control::MakerAddress2, {90, 100, 300, 18});
    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(12, 84, 48, 48);
    Image2->setPixmap(QPixmap::fromImage(host_control::ControlBitmap(QStringLiteral("MAKERLOGO"))));
    lblP1 = label(Panel1, "lblP1", QString(), {90, 128, 150, 18});
    lblV1 = label(Panel1, "lblV1", QString(), {244, 128, 140, 18});
    lblP2 = label(Panel1, "lblP2", QString(), {90, 148, 150, 18});
    lblV2 = label(Panel1, "lblV2", QString(), {244, 148, 140, 18});
    // These stay hidden until ReadVersions has something to put in them; the File1 and File2
    // getters rely on that to return empty texts.
    for (QLabel* l : {lblP1, lblV1, lblP2, lblV2})
        l->hide();
}

QString TKXAdvAbout_Dlg::File1Name() const
{
    // isHidden tells whether the label itself was hidden, so this also works before the dialog is
    // on screen, when isVisible would be false for every label.
    return lblP1->isHidden() ? QString() : lblP1->text();
}

QString TKXAdvAbout_Dlg::File1Version() const
{
    return lblV1->isHidden() ? QString() : lblV1->text();
}

QString TKXAdvAbout_Dlg::File2Name() const
{
    return lblP2->isHidden() ? QString() : lblP2->text();
}

QString TKXAdvAbout_Dlg::File2Version() const
{
    return lblV2->isHidden() ? QString() : lblV2->text();
}

void TKXAdvAbout_Dlg::ReadVersions()
{
    // The base class goes first, so a missing program file raises before any add-in or control
    // label is filled.
    TQMRAdvAbout_Base_Dlg::ReadVersions();
    bool addInIsProgram = false;
    if (!XLAName().isEmpty()) {
        const QFileInfo addIn(XLAName());
        const QString ext = addIn.suffix().toUpper();
        // The suffix is in upper case by now, so "Estimator.exe" and "ESTIMATOR.EXE" both count as
        // programs. The flag also picks the caption style of the control's line below.
        addInIsProgram = ext == QStringLiteral("EXE");
        if (!addInIsProgram) {
            // For an add-in that is not a program the version comes from the setting, and the file
            // is not opened for it.
            lblV1->setText(fXLAVersion);
            lblP1->setText(ext + QStringLiteral(" Version:"));
        } else {
            // Reuses the component of the base class, which from here on holds the add-in's file
            // and not the program's.
            GetVersionInfo1->setFileName(XLAName());
            GetVersionInfo1->Execute();
            lblV1->setText(GetVersionInfo1->FileVerNum());
            lblP1->setText(addIn.fileName() + QStringLiteral(" Ver:"));
        }
        lblP1->show();
        lblV1->show();
    }
    if (!ExeName().isEmpty()) {
        const QFileInfo control(ExeName());
        // The component may hold the add-in's file at this point, so FileVerNum would give the
        // add-in's version here.
        lblV2->setText(GetVersionInfo1->InstanceVerNum());
        lblP2->setText(addInIsProgram ? control.fileName() + QStringLiteral(" Ver:")
                                      : control.suffix().toUpper() + QStringLiteral(" Version:"));
        lblP2->show();
        lblV2->show();
    }
}

TQMRAdvAboutBox_Base::TQMRAdvAboutBox_Base(QObject* owner) : TQMRAdvBaseDlgNP(owner)
{
    setHelpContext(612);
    SetINISection(QStringLiteral("About Box"));
}

void TQMRAdvAboutBox_Base::InitDialog()
{
    // With no form, or one of another type, nothing is copied and the base InitDialog is not run
    // either.
    auto* form = dynamic_cast<TQMRAdvAbout_Base_Dlg*>(fDialog.get());
    if (!form)
        return;
    form->setLogo(host_control::ControlBitmap(QStringLiteral("APPLOGO")));
    // The handler is taken over as it is now, so one assigned to the wrapper later does not reach
    // a form that is already set up.
    form->OnDoubleClick = OnDoubleClick;
    form->setExeName(fExeName);
    form->setXLAName(fXLAName);
    form->setNotice(fNotice);
    TQMRAdvBaseDlgNP::InitDialog();
}

TKXAdvAboutBox::TKXAdvAboutBox(QObject* owner) : TQMRAdvAboutBox_Base(owner) {}

void TKXAdvAboutBox::InitDialog()
{
    // The add-in version exists only on the derived form, so it is set here; the base call then
    // copies the settings common to both.
    if (auto* form = dynamic_cast<TKXAdvAbout_Dlg*>(fDialog.get()))
        form->setXLAVersion(fXLAVersion);
    TQMRAdvAboutBox_Base::InitDialog();
}

int TKXAdvAboutBox::Execute_Int()
{
    fDialog = std::make_unique<TKXAdvAbout_Dlg>();
    // Set up before the steps that can raise, so its destructor also runs when ReadVersions
    // throws.
    const host_control::TFormScope scope(fDialog);
    InitDialog();
    // Has to follow InitDialog, which copies the file names it reads, and precede ShowModal, so
    // that a version error appears without a window.
    Form()->ReadVersions();
    TScreenCursorDefault cursor;
    fDialog->ShowModal();
    // The result is 1 however the dialog was closed; the value of ShowModal is not used.
    return 1;
}
