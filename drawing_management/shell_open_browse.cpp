// The drawing-open dialog's form, browsing, selection, buttons and settings.
#include "drawing_management/shell_open.h"

#include "drawings/pdf_library.h"
#include "platform/core/known_folders.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/cursors.h"
#include "platform/ui/help.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

// Shows the preview image fitted to the widget, painted by the image itself.
class TPreviewImageWidget : public QWidget {
public:
    // The widget borrows the image and takes its single OnInvalidate slot, so an image can drive
    // one such widget at a time. When the image reports a change, update() queues a repaint and
    // paintEvent draws the new content.
    TPreviewImageWidget(TQMRLEADImage* image, QWidget* parent) : QWidget(parent), fImage(image)
    {
        fImage->OnInvalidate = [this] { update(); };
    }
    // The callback captures this widget, so it is cleared before the widget goes away. The image
    // must still exist at this point, because the destructor writes to it.
    ~TPreviewImageWidget() override { fImage->OnInvalidate = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // An image with no bitmap has zero width or height; nothing is painted then and the
        // widget's background shows.
        if (fImage->BitmapWidth() > 0 && fImage->BitmapHeight() > 0)
            fImage->Paint(p, TRect{0, 0, width(), height()});
    }

private:
    TQMRLEADImage* fImage;
};

namespace {

// Extensions run together without separators because the lists are searched as plain text. The
// leading dot of each entry is what keeps a match from starting in the middle of another
// extension.
const QString kOpenableKinds = QStringLiteral(".JPEG.JPG.PDF.EPS.TIFF.CALS.PLN.DRW.PLT.DXF.DWG.DWF.CGM.HPG.BMP.WMF.PNG.CMP");
const QString kSkippedKinds = QStringLiteral(".LNK.URL.EXE.DLL");
const char* const kHelpContextProperty = "HelpContext";
// Used both as the limit of the recent list and as the first number read back in
// PosSaverRestoring, so the two stay in step.
constexpr int kMaxRecentFolders = 10;

// The upper-cased extension with its dot; empty for a name without one.
QString UpperExt(const QString& AFileName)
{
    // Both slash styles are unified first, so a dot in a folder name is not taken for the
    // extension. "C:\Job.1\plan.rev2.dwg" becomes "plan.rev2.dwg" and yields ".DWG", while
    // "C:\Job.1\plan" yields an empty string.
    QString name = AFileName;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const int dot = name.lastIndexOf(u'.');
    // A name that ends in a dot counts as having no extension, the same as one without a dot.
    if (dot < 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot).toUpper();
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text and a bare file name
// passes through unchanged.
QString NamePart(const QString& APath)
{
    QString name = APath;
    name.replace(u'\\', u'/');
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// The parent owns the button. The object name is the same as the field name, and the caption
// doubles as the tooltip when no hint is given.
TQMRAdvGlowButton* GlowButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new TQMRAdvGlowButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key away from OK.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// --- file kinds ---------------------------------------------------------------------

bool TdlgShellOpenAdv::IsOpenable(const QString& AFileName)
{
    const QString ext = UpperExt(AFileName);
    // The empty test comes first because every string contains the empty string, so a name without
    // an extension would otherwise pass. The search also accepts the start of an entry: ".TIF" is
    // found inside ".TIFF".
    return !ext.isEmpty() && kOpenableKinds.contains(ext);
}

bool TdlgShellOpenAdv::IsSkipped(const QString& AFileName)
{
    const QString ext = UpperExt(AFileName);
    // Same search as in IsOpenable. WMSelChange uses it to leave links and program files alone
    // before any preview work starts.
    return !ext.isEmpty() && kSkippedKinds.contains(ext);
}

bool TdlgShellOpenAdv::IsShortcut(const QString& AFileName)
{
    return UpperExt(AFileName) == QLatin1String(".LNK");
}

// --- the form -----------------------------------------------------------------------------

void TdlgShellOpenAdv::buildForm()
{
    // Order matters here: the model comes before the tree and list that share it, the widgets come
    // before the signals that use them, and pnlButtonsResize and updateBackForward run last
    // because they touch controls created along the way.
    setObjectName(QStringLiteral("dlgShellOpenAdv"));
    SetDialogCaption(QStringLiteral("Open Drawing File"));
    setBorderStyle(bsSizeable);
    setSizeGripEnabled(true);
    setButtonPanelAlign(alBottom);
    pnlButtons->resize(pnlButtons->width(), 76);

    fModel = new QFileSystemModel(this);
    fModel->setObjectName(QStringLiteral("ShellModel"));
    // AllDirs lists folders whatever the name filter says, so choosing a file type hides files but
    // leaves the folders to browse into.
    fModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    // Files that do not match the chosen type are hidden instead of being shown greyed out.
    fModel->setNameFilterDisables(false);
    // Looking up a custom icon for each folder can be slow, above all on network drives, so plain
    // folder icons are used.
    fModel->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    // The tree and the list share this model, so a rename or deletion made through it acts on the
    // real files on disk.
    fModel->setReadOnly(false);

    auto* column = new QVBoxLayout(pnlDlgMain);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    // Top bar.
    Panel1 = new QWidget(pnlDlgMain);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    AeroWizardButton1 = new TAeroWizardButton(Panel1);
    AeroWizardButton1->setObjectName(QStringLiteral("AeroWizardButton1"));
    popFolder = new QMenu(this);
    popFolder->setObjectName(QStringLiteral("popFolder"));
    AeroWizardButton1->setDropDownMenu(popFolder);
    top->addWidget(AeroWizardButton1);
    JamShellCombo1 = new TQMRJamShellCombo(Panel1);
    JamShellCombo1->setObjectName(QStringLiteral("JamShellCombo1"));
    top->addWidget(JamShellCombo1, 1);
    MoveUpBtn = GlowButton(Panel1, "MoveUpBtn", QStringLiteral("Up"), QStringLiteral("Move Up"));
    NewFolderBtn = GlowButton(Panel1, "NewFolderBtn", QStringLiteral("New"), QStringLiteral("New Folder"));
    NewFolderBtn->hide();
    ListBtn = GlowButton(Panel1, "ListBtn", QStringLiteral("List"), QStringLiteral("List View"));
    DetailsBtn = GlowButton(Panel1, "DetailsBtn", QStringLiteral("Details"), QStringLiteral("Detail View"));
    ListBtn->setCheckable(true);
    DetailsBtn->setCheckable(true);
    // A button group is exclusive by default, so checking one of the two view buttons unchecks the
    // other.
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->addButton(ListBtn);
    viewGroup->addButton(DetailsBtn);
    DetailsBtn->setChecked(true);
    PreviewBtn = GlowButton(Panel1, "PreviewBtn", QStringLiteral("Preview"), QStringLiteral("Show Preview"));
    PreviewBtn->setCheckable(true);
    PreviewBtn->setChecked(true);
    HelpBtn = GlowButton(Panel1, "HelpBtn", QStringLiteral("Help"));
    for (QWidget* w : {static_cast<QWidget*>(MoveUpBtn), static_cast<QWidget*>(NewFolderBtn),
                       static_cast<QWidget*>(ListBtn), static_cast<QWidget*>(DetailsBtn),
                       static_cast<QWidget*>(PreviewBtn), static_cast<QWidget*>(HelpBtn)})
        top->addWidget(w);
    column->addWidget(Panel1);

    // Places, tree, list and preview.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    Panel7 = new QWidget(pnlDlgMain);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto* places = new QVBoxLayout(Panel7);
    places->setContentsMargins(0, 0, 0, 0);
    sbMyComp = GlowButton(Panel7, "sbMyComp", QStringLiteral("Computer"));
    sbMyDocs = GlowButton(Panel7, "sbMyDocs", QStringLiteral("Documents"));
    sbDesktop = GlowButton(Panel7, "sbDesktop", QStringLiteral("Desktop"));
    sbCustom = GlowButton(Panel7, "sbCustom", QStringLiteral("Drawings"));
    sbTemp = GlowButton(Panel7, "sbTemp", QStringLiteral("Temp"));
    for (QWidget* w : {static_cast<QWidget*>(sbMyComp), static_cast<QWidget*>(sbMyDocs),
                       static_cast<QWidget*>(sbDesktop), static_cast<QWidget*>(sbCustom),
                       static_cast<QWidget*>(sbTemp)}) {
        w->setMinimumHeight(48);
        places->addWidget(w);
    }
    places->addStretch(1);
    middle->addWidget(Panel7);

    Splitter2 = new QSplitter(Qt::Horizontal, pnlDlgMain);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    JamShellTree1 = new TJamShellTree(fModel, Splitter2);
    JamShellTree1->setObjectName(QStringLiteral("JamShellTree1"));
    pnlList = new QWidget(Splitter2);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    auto* listBox = new QVBoxLayout(pnlList);
    listBox->setContentsMargins(0, 0, 0, 0);
    JamShellList1 = new TJamShellList(fModel, pnlList);
    JamShellList1->setObjectName(QStringLiteral("JamShellList1"));
    listBox->addWidget(JamShellList1);

    pnlPreviewSide = new QWidget(Splitter2);
    pnlPreviewSide->setObjectName(QStringLiteral("pnlPreviewSide"));
    auto* side = new QVBoxLayout(pnlPreviewSide);
    side->setContentsMargins(0, 0, 0, 0);
    pnlPreview = new QWidget(pnlPreviewSide);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    // The minimum height follows from the width in whole numbers: a width of 225 gives (3825 - 68)
    // / 22 = 170.
    pnlPreview->setMinimumSize(fPreviewWidth, (fPreviewWidth * 17 - 68) / 22);
    auto* preview = new QVBoxLayout(pnlPreview);
    preview->setContentsMargins(0, 0, 0, 0);
    // Image1 only paints; the bitmap stays in LEADImage1, which the dialog holds. The widgets in
    // this column share one space, and the code shows or hides them according to the result of the
    // load.
    Image1 = new TPreviewImageWidget(LEADImage1.get(), pnlPreview);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    preview->addWidget(Image1, 1);
    fCADImage = new TQMRsgImage(pnlPreview);
    fCADImage->setObjectName(QStringLiteral("CADPreview"));
    fCADImage->setCursor(Qt::ArrowCursor);
    fCADImage->hide();
    // References to other drawings are looked up by the dialog itself, while SHX fonts are always
    // reported as not resolved.
    fCADImage->CADXRefResolver = [this](QString& name, bool& resolved) { ResolveXRef(name, resolved); };
    fCADImage->CADSHXResolver = [](QString&, bool& resolved) { resolved = false; };
    preview->addWidget(fCADImage, 1);
    imgNotFound = new QLabel(pnlPreview);
    imgNotFound->setObjectName(QStringLiteral("imgNotFound"));
    imgNotFound->hide();
    preview->addWidget(imgNotFound);
    lblLoadError = new QLabel(QStringLiteral("Error loading drawing"), pnlPreview);
    lblLoadError->setObjectName(QStringLiteral("lblLoadError"));
    lblLoadError->setAlignment(Qt::AlignCenter);
    lblLoadError->hide();
    preview->addWidget(lblLoadError);
    side->addWidget(pnlPreview, 1);

    pnlPage = new QWidget(pnlPreviewSide);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    auto* pageRow = new QHBoxLayout(pnlPage);
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->addWidget(new QLabel(QStringLiteral("Page:"), pnlPage));
    sePage = new QSpinBox(pnlPage);
    sePage->setObjectName(QStringLiteral("sePage"));
    // A single page until a document says otherwise. The range is set before valueChanged is
    // connected, so it starts no page load.
    sePage->setRange(1, 1);
    pageRow->addWidget(sePage);
    cmbLayouts = new QComboBox(pnlPage);
    cmbLayouts->setObjectName(QStringLiteral("cmbLayouts"));
    cmbLayouts->hide();
    pageRow->addWidget(cmbLayouts, 1);
    pnlPage->hide();
    side->addWidget(pnlPage);

    agbAlreadyOpen = new QFrame(pnlPreviewSide);
    agbAlreadyOpen->setObjectName(QStringLiteral("agbAlreadyOpen"));
    lblAlreadyOpened = new QLabel(QStringLiteral("Drawing already opened"), agbAlreadyOpen);
    lblAlreadyOpened->setObjectName(QStringLiteral("lblAlreadyOpened"));
    QFont bold = lblAlreadyOpened->font();
    bold.setPointSizeF(font().pointSizeF() + 2);
    bold.setBold(true);
    lblAlreadyOpened->setFont(bold);
    QPalette red = lblAlreadyOpened->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblAlreadyOpened->setPalette(red);
    lblAlreadyOpened->adjustSize();
    agbAlreadyOpen->setFixedHeight(lblAlreadyOpened->height() + 8);
    lblAlreadyOpened->move(0, 4);
    agbAlreadyOpen->hide();
    side->addWidget(agbAlreadyOpen);

    // The order of these calls fixes the splitter indexes used elsewhere: 0 is the tree, 1 the
    // list and 2 the preview side.
    Splitter2->addWidget(JamShellTree1);
    Splitter2->addWidget(pnlList);
    Splitter2->addWidget(pnlPreviewSide);
    // Only the list grows when the dialog is widened; the tree and the preview keep their widths.
    Splitter2->setStretchFactor(1, 1);
    middle->addWidget(Splitter2, 1);
    column->addLayout(middle, 1);

    // Bottom bar: the file-name edit, the type list and the buttons.
    lblFileNameCaption = new QLabel(QStringLiteral("File name:"), pnlButtons);
    FilenameEd = new QLineEdit(pnlButtons);
    FilenameEd->setObjectName(QStringLiteral("FilenameEd"));
    edtFileName = FilenameEd;
    lblTypeCaption = new QLabel(QStringLiteral("Files of type:"), pnlButtons);
    TypeCb = new QComboBox(pnlButtons);
    TypeCb->setObjectName(QStringLiteral("TypeCb"));
    btnPages = GlowButton(pnlButtons, "btnPages", QStringLiteral("Pages"));
    btnFiles = GlowButton(pnlButtons, "btnFiles", QStringLiteral("Files"));
    // Drops whatever the base class connected from OK to this dialog, so that a click reaches
    // btnOKClick below and nothing else closes the dialog.
    btnOK->disconnect(this);
    // Enter in the file-name edit confirms or follows the typed text.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);
    // All three buttons share one handler, which tells them apart by the sender and records
    // whether all pages or all files were asked for.
    for (TQMRAdvGlowButton* b : {btnOK, btnPages, btnFiles})
        connect(b, &QAbstractButton::clicked, this, [this, b] { btnOKClick(b); });
    setTabOrder(FilenameEd, TypeCb);
    setTabOrder(TypeCb, btnOK);
    setTabOrder(btnOK, btnPages);
    setTabOrder(btnPages, btnFiles);
    setTabOrder(btnFiles, btnCancel);

    mruFolder = new TMRUFileList(this);
    mruFolder->setMaximum(kMaxRecentFolders);
    // The list does not store itself; PosSaverSaving and PosSaverRestoring write and read its
    // entries with the dialog's other settings.
    mruFolder->setAutoSave(false);
    timPageChange = platform::CurrentTimerSource().CreateTimer();
    timPageChange->setOnTimeout([this] { timPageChangeTimer(); });

    // Events.
    JamShellList1->OnItemReleased = [this] {
        if (HelpModeClick(controlHelp(JamShellList1)))
            return;
        // Posted instead of called, so the mouse event finishes before a possibly slow preview
        // load begins. A double click can therefore arrive first, which ListDoubleClick allows
        // for.
        QMetaObject::invokeMethod(this, [this] { WMSelChange(); }, Qt::QueuedConnection);
    };
    JamShellList1->OnItemDoubleClick = [this] { ListDoubleClick(); };
    JamShellList1->OnEnter = [this] { ListEnter(); };
    JamShellTree1->OnFolderClick = [this](const QString& folder) {
        if (!HelpModeClick(controlHelp(JamShellTree1)))
            ShowFolder(folder, true);
    };
    JamShellCombo1->OnFolderPick = [this](const QString& folder) {
        if (!HelpModeClick(controlHelp(JamShellCombo1)))
            ShowFolder(folder, true);
    };
    // This signal also fires when code changes the index, so setFilterIndex applies the new filter
    // without a call of its own.
    connect(TypeCb, &QComboBox::currentIndexChanged, this, [this] { TypeCbChange(); });
    // The type list, the page controls and the preview panel ask help mode
    // before they take a click.
    for (QWidget* w : {static_cast<QWidget*>(TypeCb), static_cast<QWidget*>(sePage),
                       static_cast<QWidget*>(cmbLayouts), pnlPreview, Image1, static_cast<QWidget*>(fCADImage)})
        w->installEventFilter(this);
    // Clicks on the number itself go to the spin box's inner line edit and not to the spin box, so
    // that child needs the filter too.
    if (QLineEdit* pageText = sePage->findChild<QLineEdit*>())
        pageText->installEventFilter(this);
    // Fires for changes made by code as well, which is why fIgnorePageChange exists.
    connect(sePage, &QSpinBox::valueChanged, this, [this] { sePageChange(); });
    // The activated signal comes only from the user, so filling the list or setting its index from
    // code does not load a layout.
    connect(cmbLayouts, &QComboBox::activated, this, [this] { cmbLayoutsClick(); });
    connect(AeroWizardButton1->BackButton, &QAbstractButton::clicked, this, [this] { BackClick(); });
    connect(AeroWizardButton1->ForwardButton, &QAbstractButton::clicked, this, [this] { ForwardClick(); });
    connect(MoveUpBtn, &QAbstractButton::clicked, this, [this] { MoveUpBtnClick(); });
    connect(NewFolderBtn, &QAbstractButton::clicked, this, [this] { NewFolderBtnClick(); });
    connect(ListBtn, &QAbstractButton::clicked, this, [this] { ListBtnClick(); });
    connect(DetailsBtn, &QAbstractButton::clicked, this, [this] { DetailsBtnClick(); });
    connect(PreviewBtn, &QAbstractButton::clicked, this, [this] { PreviewBtnClick(); });
    connect(HelpBtn, &QAbstractButton::clicked, this, [this] { HelpBtnClick(); });
    connect(sbMyComp, &QAbstractButton::clicked, this, [this] { sbMyCompClick(); });
    connect(sbMyDocs, &QAbstractButton::clicked, this, [this] { sbMyDocsClick(); });
    connect(sbDesktop, &QAbstractButton::clicked, this, [this] { sbDesktopClick(); });
    connect(sbTemp, &QAbstractButton::clicked, this, [this] { sbTempClick(); });
    // The click signal carries no modifiers, so the keyboard is asked at the moment of the click;
    // Alt changes what the button does.
    connect(sbCustom, &QAbstractButton::clicked, this,
            [this] { sbCustomClick(QGuiApplication::queryKeyboardModifiers()); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter2->sizes();
        // The widths are remembered in fields because applyPreviewPanel and the saved settings
        // work from them, not from the splitter.
        fTreeWidth = sizes.value(0, fTreeWidth);
        // A hidden preview side has width 0, which would overwrite the width to return to when the
        // preview is switched on again.
        if (!pnlPreviewSide->isHidden())
            fPreviewPanelWidth = sizes.value(2, fPreviewPanelWidth);
    });

    resize(880, 560);
    pnlButtonsResize();
    updateBackForward();
}

void TdlgShellOpenAdv::pnlButtonsResize()
{
    // The base class places its own controls first; the positions set below then override its
    // placing of OK and Cancel.
    TdlgAdvBasePanelNP::pnlButtonsResize();
    // Until buildForm has created the edit there is nothing of this dialog's own to place, so the
    // base layout stands alone.
    if (!FilenameEd)
        return;
    const int w = pnlButtons->width();
    const int bw = btnOK->width();
    // Buttons right-aligned with 8-pixel gaps: OK, Pages, Files on the
    // first row, Cancel under OK.
    btnFiles->resize(btnOK->size());
    btnPages->resize(btnOK->size());
    // Placed from right to left. With a panel 880 wide and buttons 80 wide, OK starts at 792,
    // Files at 704 and Pages at 616; the edit then ends at 608 and is 510 wide. Files and Pages
    // keep their places even when hidden.
    const int right = w - 8;
    btnCancel->move(right - bw, 4 + btnOK->height() + 2);
    btnOK->move(right - bw, 4);
    btnFiles->move(btnOK->x() - 8 - bw, 4);
    btnPages->move(btnFiles->x() - 8 - bw, 4);
    const int labelW = 90;
    const int editRight = btnPages->x() - 8;
    lblFileNameCaption->setGeometry(8, 8, labelW, 22);
    // The edit and the type list keep at least 40 pixels on a narrow panel, even if they then run
    // under the buttons.
    FilenameEd->setGeometry(8 + labelW, 6, std::max(40, editRight - 8 - labelW), 24);
    lblTypeCaption->setGeometry(8, 42, labelW, 22);
    TypeCb->setGeometry(8 + labelW, 40, std::max(40, editRight - 8 - labelW), 24);
}

bool TdlgShellOpenAdv::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends a double-click event in place of the second press, so both kinds are checked;
    // otherwise a quick second click would get past help mode.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The preview's parts answer with the panel's context.
        if (w == Image1 || w == fCADImage)
            w = pnlPreview;
        else if (w && w->parentWidget() == sePage)
            w = sePage;
        // Returning true swallows the click, so asking for help on the type list does not also
        // drop it down.
        if (w && HelpModeClick(controlHelp(w)))
            return true;
    }
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}

int TdlgShellOpenAdv::controlHelp(const QWidget* AControl) const
{
    // A control without the property, or no control at all, answers with the dialog's own help
    // context.
    const QVariant v = AControl ? AControl->property(kHelpContextProperty) : QVariant();
    return v.isValid() ? v.toInt() : HelpContext();
}

// Every click handler that may be used in help mode asks this first. True means the click was
// spent on showing help, and the caller must return without doing its normal work.
bool TdlgShellOpenAdv::HelpModeClick(int AHelpContext)
{
    if (platform::ScreenCursor() != platform::crHelp)
        return false;
    platform::ShowHelpContext(HelpFile(), AHelpContext);
    // Help mode lasts for one click: restoring the cursor is also what ends the mode, since the
    // cursor is the only sign of it.
    platform::setScreenCursor(platform::crDefault);
    return true;
}

// --- properties -----------------------------------------------------------------------------

QString TdlgShellOpenAdv::Filter() const
{
    // Returns the texts as the list shows them, each with its pattern in parentheses, joined by
    // bars.
    QStringList items;
    for (int i = 0; i < TypeCb->count(); ++i)
        items << TypeCb->itemText(i);
    return items.join(u'|');
}

// Takes description and pattern in turn, divided by bars: "PDF|*.pdf|Images|*.bmp;*.png" makes the
// entries "PDF(*.pdf)" and "Images(*.bmp;*.png)". A last description without a pattern is dropped.
void TdlgShellOpenAdv::setFilter(const QString& Value)
{
    const QStringList parts = Value.split(u'|');
    {
        // Adding the first entry would change the index and apply a filter from a half-filled
        // list. Signals are held back until the list is complete, and the filter is then applied
        // once by the direct call below.
        const QSignalBlocker block(TypeCb);
        TypeCb->clear();
        for (int i = 0; i + 1 < parts.size(); i += 2)
            TypeCb->addItem(parts[i] + u'(' + parts[i + 1] + u')');
        TypeCb->setCurrentIndex(TypeCb->count() > 0 ? 0 : -1);
    }
    TypeCbChange();
}

int TdlgShellOpenAdv::FilterIndex() const
{
    return TypeCb->currentIndex();
}

void TdlgShellOpenAdv::setFilterIndex(int Value)
{
    // An index outside the list is ignored and the current type stays.
    if (Value >= 0 && Value < TypeCb->count())
        TypeCb->setCurrentIndex(Value);
}

void TdlgShellOpenAdv::TypeCbChange()
{
    if (TypeCb->currentIndex() < 0)
        return;
    QString t = TypeCb->currentText();
    int p = t.indexOf(u'(');
    // Everything after the first parenthesis is the pattern, closing parenthesis included.
    // "PDF(*.pdf)" leaves "*.pdf)", and the chop below turns that into "*.pdf".
    t = t.mid(p + 1);
    // A description that holds parentheses of its own.
    p = t.indexOf(u'(');
    if (p >= 0)
        t = t.mid(p + 1);
    t.chop(1);
    // Shortcuts are added to each type, so they stay visible whatever is chosen.
    JamShellList1->setFilter(t + QStringLiteral(";*.lnk"));
}

QString TdlgShellOpenAdv::CustomButtonCaption() const
{
    return sbCustom->text();
}

void TdlgShellOpenAdv::setCustomButtonCaption(const QString& Value)
{
    sbCustom->setText(Value);
    sbCustom->setToolTip(Value);
}

void TdlgShellOpenAdv::setLocateName(const QString& Value)
{
    if (Value == fLocateName)
        return;
    fLocateName = Value;
    SetDialogCaption(Value.isEmpty() ? QStringLiteral("Open Drawing File")
                                     : QStringLiteral("Locate Drawing File: ") + Value);
}

void TdlgShellOpenAdv::setIsLookup(bool Value)
{
    fIsLookup = Value;
    // In lookup mode OK starts disabled and is released only by a selected file whose name matches
    // fLookupFile.
    btnOK->setEnabled(!Value);
}

bool TdlgShellOpenAdv::SingleFileMode() const
{
    // isHidden reads the button's own flag, so the answer is right even while the dialog itself is
    // not on screen.
    return btnPages->isHidden();
}

void TdlgShellOpenAdv::setSingleFileMode(bool Value)
{
    btnPages->setVisible(!Value);
    btnFiles->setVisible(!Value);
}

bool TdlgShellOpenAdv::PreviewEnabled() const
{
    return PreviewBtn->isChecked();
}

void TdlgShellOpenAdv::setPreviewEnabled(bool Value)
{
    PreviewBtn->setChecked(Value);
    // setChecked does not emit clicked, so the panel has to be brought into line here.
    applyPreviewPanel();
}

void TdlgShellOpenAdv::setShowPreviewButton(bool Value)
{
    fShowPreviewButton = Value;
    PreviewBtn->setVisible(Value);
}

QString TdlgShellOpenAdv::FileName() const
{
    return JamShellList1->SelectedPath();
}

void TdlgShellOpenAdv::applyPreviewPanel()
{
    // The button's checked state decides; the panel, the splitter and the column width are derived
    // from it.
    const bool on = PreviewBtn->isChecked();
    pnlPreviewSide->setVisible(on);
    QList<int> sizes = Splitter2->sizes();
    const int total = std::max(0, sizes.value(0) + sizes.value(1) + sizes.value(2));
    const int preview = on ? fPreviewPanelWidth : 0;
    // The list takes what the other two leave. With a total of 925, a tree of 200 and a preview of
    // 225 it gets 500, or 725 with the preview off, and it is never asked to go below 50.
    Splitter2->setSizes({fTreeWidth, std::max(50, total - fTreeWidth - preview), preview});
    // With the preview the list's columns share the list panel's width.
    if (on)
        JamShellList1->setColumnWidth(0, std::max(50, std::min(750, pnlList->width() / 2)));
}

// --- folders ---------------------------------------------------------------------------------

QString TdlgShellOpenAdv::CurrentFolder() const
{
    // The list is the reference for where the dialog is; the tree and the combo are only set to
    // follow it.
    return JamShellList1->Path();
}

QStringList TdlgShellOpenAdv::RecentFolders() const
{
    return mruFolder->Items().toQStringList();
}

// The one way to change folder: it moves the list, the tree and the combo together. AAddRecent is
// true for a fresh choice and false for steps through the history, which must not reorder the list
// they are walking.
void TdlgShellOpenAdv::ShowFolder(const QString& AFolder, bool AAddRecent)
{
    // One absolute spelling with forward slashes and no "." or ".." parts is given to all three
    // controls, so the same folder always compares equal.
    const QString folder = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
    JamShellList1->SetPath(folder);
    JamShellTree1->SetPath(folder);
    JamShellCombo1->SetPath(folder);
    if (AAddRecent) {
        mruFolder->AddItem(folder);
        // Index 0 stands for the newest folder, so a fresh choice ends any walk back through the
        // history.
        fFolderListIndex = 0;
    }
    updateBackForward();
}

void TdlgShellOpenAdv::updateBackForward()
{
    // Back moves to higher indexes and Forward to lower ones. With three folders, index 0 allows
    // only Back, 1 allows both and 2 only Forward; an empty list disables both.
    const int count = int(mruFolder->Items().Count());
    AeroWizardButton1->ForwardButton->setEnabled(fFolderListIndex > 0);
    AeroWizardButton1->BackButton->setEnabled(fFolderListIndex < count - 1);
    rebuildFolderMenu();
}

void TdlgShellOpenAdv::rebuildFolderMenu()
{
    popFolder->clear();
    const QStringList items = RecentFolders();
    for (int i = 0; i < items.size(); ++i) {
        QAction* a = popFolder->addAction(items[i]);
        // Each action holds a position in the recent list and not a path, so the menu has to be
        // rebuilt whenever the list changes.
        connect(a, &QAction::triggered, this, [this, i] { RecentFolderClick(i); });
    }
}

void TdlgShellOpenAdv::BackClick()
{
    if (HelpModeClick(controlHelp(AeroWizardButton1)))
        return;
    const QStringList items = RecentFolders();
    // Also covers an empty list, where the last index would be -1.
    if (fFolderListIndex >= items.size() - 1)
        return;
    ++fFolderListIndex;
    ShowFolder(items[fFolderListIndex], false);
}

void TdlgShellOpenAdv::ForwardClick()
{
    if (HelpModeClick(controlHelp(AeroWizardButton1)))
        return;
    const QStringList items = RecentFolders();
    if (fFolderListIndex <= 0 || items.isEmpty())
        return;
    // Clamped to the last entry in case the list has become shorter than the remembered index.
    fFolderListIndex = std::min<int>(fFolderListIndex - 1, items.size() - 1);
    ShowFolder(items[fFolderListIndex], false);
}

void TdlgShellOpenAdv::RecentFolderClick(int AIndex)
{
    const QStringList items = RecentFolders();
    if (AIndex < 0 || AIndex >= items.size())
        return;
    const QString folder = items[AIndex];
    // The picked folder is entered again as the newest, so ShowFolder below is told not to add it
    // a second time.
    mruFolder->AddItem(folder);
    fFolderListIndex = 0;
    ShowFolder(folder, false);
}

void TdlgShellOpenAdv::MoveUpBtnClick()
{
    if (HelpModeClick(controlHelp(MoveUpBtn)))
        return;
    QDir dir(CurrentFolder());
    // An empty path would make QDir mean the program's working folder, so it is ruled out. At a
    // root cdUp fails and nothing happens.
    if (CurrentFolder().isEmpty() || !dir.cdUp())
        return;
    ShowFolder(dir.absolutePath(), true);
}

void TdlgShellOpenAdv::NewFolderBtnClick()
{
    if (HelpModeClick(controlHelp(NewFolderBtn)))
        return;
    const QDir dir(CurrentFolder());
    QString name = QStringLiteral("New Folder");
    // Takes the first free name: "New Folder", then "New Folder (2)", "New Folder (3)" and so on.
    // A file of that name blocks it as well as a folder.
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("New Folder (%1)").arg(n);
    const QModelIndex made = fModel->mkdir(fModel->index(CurrentFolder()), name);
    // The index is invalid when the folder could not be made, for example without write access;
    // the list then stays as it was.
    if (made.isValid())
        JamShellList1->SelectPath(fModel->filePath(made));
}

void TdlgShellOpenAdv::sbMyCompClick()
{
    // The root is only a starting point for browsing, so unlike the other places it is not added
    // to the recent folders.
    if (!HelpModeClick(controlHelp(sbMyComp)))
        ShowFolder(QDir::rootPath(), false);
}

void TdlgShellOpenAdv::sbMyDocsClick()
{
    if (!HelpModeClick(controlHelp(sbMyDocs)))
        ShowFolder(platform::KnownFolderPath(platform::KnownFolder::Documents), true);
}

void TdlgShellOpenAdv::sbDesktopClick()
{
    if (!HelpModeClick(controlHelp(sbDesktop)))
        ShowFolder(platform::KnownFolderPath(platform::KnownFolder::Desktop), true);
}

void TdlgShellOpenAdv::sbTempClick()
{
    if (HelpModeClick(controlHelp(sbTemp)))
        return;
    // The environment variable wins over the known folder, so a session with its own TEMP opens
    // there.
    QString temp = qEnvironmentVariable("TEMP");
    if (temp.isEmpty())
        temp = platform::KnownFolderPath(platform::KnownFolder::Temp);
    ShowFolder(temp, true);
}

void TdlgShellOpenAdv::sbCustomClick(Qt::KeyboardModifiers AModifiers)
{
    if (HelpModeClick(controlHelp(sbCustom)))
        return;
    // With Alt held, the click offers to reassign the button and does not browse. The new target
    // is the selected folder, or the folder that holds the selected file; without a selection
    // nothing is asked.
    if (AModifiers & Qt::AltModifier) {
        const QString item = JamShellList1->SelectedPath();
        if (item.isEmpty())
            return;
        const QFileInfo info(item);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        const int answer = DoMessage(QStringLiteral("Change Folder"),
                                     QStringLiteral("Press Yes to change the folder for the ") + sbCustom->text() +
                                         QStringLiteral("button to ") + "\n" + folder + "." + "\n\n" +
                                         QStringLiteral("Otherwise Press No."),
                                     mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0, mbYes);
        if (answer == mrYes)
            fCustomButtonPath = folder;
        return;
    }
    // Until a folder has been assigned the button leads to Documents.
    ShowFolder(fCustomButtonPath.isEmpty() ? platform::KnownFolderPath(platform::KnownFolder::Documents)
                                           : fCustomButtonPath,
               true);
}

void TdlgShellOpenAdv::ListBtnClick()
{
    if (HelpModeClick(controlHelp(ListBtn))) {
        // Qt has already checked the clicked button by the time this runs. A click spent on help
        // must not change the view, so both buttons are set back from the list's real style: 2 is
        // list, 3 is details.
        DetailsBtn->setChecked(JamShellList1->ViewStyle() == 3);
        ListBtn->setChecked(JamShellList1->ViewStyle() == 2);
        return;
    }
    JamShellList1->setViewStyle(2);
    ListBtn->setChecked(true);
}

void TdlgShellOpenAdv::DetailsBtnClick()
{
    if (HelpModeClick(controlHelp(DetailsBtn))) {
        DetailsBtn->setChecked(JamShellList1->ViewStyle() == 3);
        ListBtn->setChecked(JamShellList1->ViewStyle() == 2);
        return;
    }
    JamShellList1->setViewStyle(3);
    DetailsBtn->setChecked(true);
}

void TdlgShellOpenAdv::PreviewBtnClick()
{
    if (HelpModeClick(controlHelp(PreviewBtn))) {
        // The click has already flipped the button, so it is set back to match the panel, which
        // has not changed.
        PreviewBtn->setChecked(!pnlPreviewSide->isHidden());
        return;
    }
    applyPreviewPanel();
    pnlButtonsResize();
}

void TdlgShellOpenAdv::HelpBtnClick()
{
    if (!HelpModeClick(controlHelp(HelpBtn)))
        platform::ShowHelpContext(HelpFile(), HelpContext());
}

// --- selection ------------------------------------------------------------------------------------

bool TdlgShellOpenAdv::RefuseName(const QString& APath)
{
    // True means the file is refused and the user has been told why; the message names the file
    // without its folder.
    const QString name = NamePart(APath);
    // Drawing entries are stored as lines: a line break cannot be kept.
    if (APath.contains(u'\n') || APath.contains(u'\r')) {
        DoMessage(QStringLiteral("Invalid Filename"),
                  QStringLiteral("The selected filename (") + name + QStringLiteral(") contains a line break. ") +
                      fAppName +
                      QStringLiteral(" can not process filenames containing line breaks. Please change the file name."),
                  mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
        return true;
    }
    // Only the file name is tested here and only when fLookForInvalid is set, so an equal sign in
    // a folder name passes. The line-break test above covers the whole path.
    if (fLookForInvalid && name.contains(u'=')) {
        DoMessage(QStringLiteral("Invalid Filename"),
                  QStringLiteral("The selected filename (") + name + QStringLiteral(") contains an equal sign (=). ") +
                      fAppName + QStringLiteral(" can not process filenames containing an ") +
                      QStringLiteral("equal sign. Please change the file name."),
                  mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
        return true;
    }
    return false;
}

bool TdlgShellOpenAdv::TestAlreadyOpened(const QString& AFile, int APage)
{
    // Cleared first, because without a handler, or with one that leaves the flag alone, the answer
    // must be that the file is not open.
    fAlreadyOpen = false;
    if (OnTestAlreadyOpened)
        OnTestAlreadyOpened(this, AFile, APage, fAlreadyOpen);
    if (fAlreadyOpen) {
        lblAlreadyOpened->adjustSize();
        lblAlreadyOpened->move(std::max(0, (agbAlreadyOpen->width() - lblAlreadyOpened->width()) / 2), 4);
        agbAlreadyOpen->show();
    } else
        agbAlreadyOpen->hide();
    return fAlreadyOpen;
}

void TdlgShellOpenAdv::ApplyConfirmRule()
{
    // The single rule for confirming: the file is not refused, it loaded without an error, it is
    // not already open and a file has been handled. isHidden reads the error label's own flag, so
    // switching off the preview panel does not alter the result.
    bool ok = !fRefused && lblLoadError->isHidden() && !fAlreadyOpen && !fSelItemPath.isEmpty();
    if (fIsLookup)
        ok = ok && NamePart(fSelItemPath).compare(NamePart(fLookupFile), Qt::CaseInsensitive) == 0;
    btnOK->setEnabled(ok);
    // Pages needs the page row to be showing. Files is not offered for a .dwg.
    btnPages->setEnabled(ok && !pnlPage->isHidden());
    btnFiles->setEnabled(ok && !fSelItemPath.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive));
}

void TdlgShellOpenAdv::WMSelChange()
{
    btnOK->setEnabled(!fIsLookup);
    if (fBusy)
        return;
    const QString path = JamShellList1->SelectedPath();
    // Only a newly selected, openable file gets past this point. Selecting the handled file again
    // returns here, so its preview is not loaded twice.
    if (path.isEmpty() || JamShellList1->SelectedIsFolder() || IsSkipped(path) || path == fSelItemPath ||
        !IsOpenable(path))
        return;
    // Set before any work, because processEvents below can deliver another selection while this
    // one is still loading. Each way out from here on has to clear it, or later selections would
    // be ignored.
    fBusy = true;
    agbAlreadyOpen->hide();
    // A vector preview whose document nobody parsed is dropped from the
    // library before the next file is looked at.
    if (fLoadedDocVector > 0 && fQuickPDF && fQuickPDF->FindDocument(fLoadedDocVector) < 0) {
        fQuickPDF->RemoveDocument(fLoadedDocVector);
        fLoadedDocVector = -1;
        // With the name forgotten too, selecting that file again starts at page 1 and not at the
        // page of the dropped document.
        fLoadedFileVector.clear();
    }
    // Recorded before the load, so ListDoubleClick and ListEnter can tell that this path has
    // already been handled.
    fSelItemPath = path;
    fFileType = GetFileTypeFromExt(path);
    Image1->hide();
    fCADImage->hide();
    lblLoadError->hide();
    fRefused = false;
    fAlreadyOpen = false;
    if (!QFileInfo::exists(path)) {
        fBusy = false;
        return;
    }
    // A refused file is still shown in the preview; fRefused is what makes ApplyConfirmRule keep
    // the buttons disabled at the end.
    fRefused = RefuseName(path);
    if (fRefused) {
        btnOK->setEnabled(false);
        btnPages->setEnabled(false);
        btnFiles->setEnabled(false);
    } else {
        btnOK->setEnabled(!fIsLookup || NamePart(path).compare(NamePart(fLookupFile), Qt::CaseInsensitive) == 0);
        btnFiles->setEnabled(false);
    }
    FilenameEd->setText(path);
    {
        THourGlassCursor hourglass;
        pnlPage->hide();
        // The hourglass shows before the load; a selection arriving now is
        // ignored (busy).
        QCoreApplication::processEvents();
        switch (fFileType) {
        case pqft_LEAD:
            // Returning to the raster file that is still loaded reopens the page last viewed; any
            // other file starts at page 1.
            PreviewRaster(path, path == fLoadedFileLEAD && fLoadedPageLEAD > 0 ? fLoadedPageLEAD : 1);
            break;
        case pqft_CAD:
            PreviewCADFile(path, 1);
            break;
        case pqft_PDF:
            if (fEnableVector)
                PreviewVector(path, path == fLoadedFileVector && fLoadedPageVector > 0 ? fLoadedPageVector : 1);
            break;
        case pqft_CAD2:
            // The list counts layouts from 0 and the preview from 1, so the third entry, index 2,
            // is asked for as 3.
            PreviewCADFile(path, path == fLoadedFileCAD ? cmbLayouts->currentIndex() + 1 : 1);
            break;
        default:
            break;
        }
    }
    // Asked after the preview, when the spin box has had its chance to take the page being shown.
    // The result feeds ApplyConfirmRule, so the two calls must stay in this order.
    TestAlreadyOpened(path, sePage->value());
    ApplyConfirmRule();
    fBusy = false;
}

void TdlgShellOpenAdv::sePageChange()
{
    if (fIgnorePageChange)
        return;
    // The page is loaded from the timer and not inside the spin box's signal, so the control can
    // finish its change first.
    timPageChange->Start(100, true);
}

void TdlgShellOpenAdv::timPageChangeTimer()
{
    timPageChange->Stop();
    const int page = std::min(sePage->value(), sePage->maximum());
    // A change that falls due during another load is dropped, so two loads do not overlap.
    if (page < 1 || fBusy)
        return;
    // Writing the value back would otherwise start the timer again through sePageChange.
    fIgnorePageChange = true;
    sePage->setValue(page);
    fIgnorePageChange = false;
    fBusy = true;
    QString file;
    {
        THourGlassCursor hourglass;
        fAcrobatMultiplier = -1;
        bool ok = true;
        bool shown = false;
        // A PDF goes through the raster path unless vector is the chosen way to open it. CAD files
        // match neither branch, so shown stays false and their preview is left alone.
        if (fFileType == pqft_LEAD || (fFileType == pqft_PDF && fDefaultPDFOpen != fo_Vector)) {
            ok = ShowRasterPage(page);
            file = fLoadedFileLEAD;
            shown = true;
        } else if (fFileType == pqft_PDF) {
            ok = ShowVectorPage(page, -1, false);
            file = fLoadedFileVector;
            shown = true;
        }
        if (shown) {
            lblLoadError->setVisible(!ok);
            Image1->setVisible(ok);
        }
    }
    // The check is made per page, so moving to another page can enable or disable OK for the same
    // file.
    TestAlreadyOpened(file, page);
    ApplyConfirmRule();
    fBusy = false;
}

void TdlgShellOpenAdv::cmbLayoutsClick()
{
    if (HelpModeClick(controlHelp(cmbLayouts)))
        return;
    const int i = cmbLayouts->currentIndex();
    // The layout number is kept in the item's data, so it need not equal the position in the list;
    // -1 means nothing is selected.
    if (i >= 0)
        SelectCADLayout(cmbLayouts->itemData(i).toInt());
}

// --- confirming ----------------------------------------------------------------------------------

void TdlgShellOpenAdv::btnOKClick(QObject* Sender)
{
    if (HelpModeClick(controlHelp(qobject_cast<QWidget*>(Sender))))
        return;
    // The list's selection comes before the typed text, which is read only when the selection is
    // not an existing, openable file.
    const QString path = JamShellList1->SelectedPath();
    if (!path.isEmpty() && (JamShellList1->SelectedIsFolder() || IsShortcut(path))) {
        ListDoubleClick();
        return;
    }
    // These two flags tell the caller which of the three buttons closed the dialog; OK leaves both
    // false.
    fLoadAllPages = Sender == btnPages;
    fLoadAllFiles = Sender == btnFiles;
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists() && !info.isDir() && IsOpenable(path)) {
        // The file's folder becomes the starting folder next time: PosSaverSaving stores it as the
        // last drawing path.
        fInitialPath = info.absolutePath();
        setModalResult(mrOk);
        return;
    }
    // Otherwise the typed text: a pattern filters the list, a folder is shown.
    const QString text = FilenameEd->text();
    // Text such as "A1*.pdf" replaces the current type filter and leaves the dialog open. The type
    // filter comes back when a type is chosen or the form is shown again.
    if (text.isEmpty() || text.contains(u'*') || text.contains(u'?')) {
        JamShellList1->setFilter(text);
        return;
    }
    QString folder;
    // The text is tried as it stands and then below the shown folder: with C:/Jobs open, "Plans"
    // leads to C:/Jobs/Plans. Text that names no folder does nothing.
    if (QFileInfo(text).isDir())
        folder = text;
    else if (QFileInfo(QDir(CurrentFolder()).filePath(text)).isDir())
        folder = QDir(CurrentFolder()).filePath(text);
    if (!folder.isEmpty()) {
        ShowFolder(folder, true);
        FilenameEd->selectAll();
    }
}

// Folders are entered here and shortcuts end here, and neither goes on to btnOKClick. That matters
// because btnOKClick hands both back to this method, and they would otherwise call each other
// without end.
void TdlgShellOpenAdv::ListDoubleClick()
{
    if (fBusy || !JamShellList1->HasSelection())
        return;
    if (HelpModeClick(controlHelp(JamShellList1)))
        return;
    const QString path = JamShellList1->SelectedPath();
    const QFileInfo info(path); // a symbolic link is what it points to
    if (info.isDir()) {
        ShowFolder(info.absoluteFilePath(), true);
        return;
    }
    // Windows shortcuts cannot be followed here.
    if (IsShortcut(path))
        return;
    if (!IsOpenable(path))
        return;
    // A double click faster than the posted selection: handle it first.
    if (path != fSelItemPath)
        WMSelChange();
    // The path is compared again because WMSelChange may have returned early, and OK is enabled
    // only when the confirm rule allowed the file.
    if (path == fSelItemPath && btnOK->isEnabled())
        btnOKClick(btnOK);
}

void TdlgShellOpenAdv::ListEnter()
{
    if (fBusy || !JamShellList1->HasSelection())
        return;
    // Read before WMSelChange runs, because that call processes events and the selection could
    // move meanwhile; the comparison below then uses the path Enter was pressed on.
    const QString path = JamShellList1->SelectedPath();
    if (JamShellList1->SelectedIsFolder() || IsShortcut(path)) {
        ListDoubleClick();
        return;
    }
    // The file is confirmed only after its selection was handled and the
    // confirm rule allowed it.
    if (path != fSelItemPath)
        WMSelChange();
    if (path == fSelItemPath && btnOK->isEnabled())
        btnOKClick(btnOK);
}

// --- showing, closing and settings ----------------------------------------------------------------------

void TdlgShellOpenAdv::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    FAcrobatNagShown = false;
    // ShowFolder stores cleaned paths, so the initial path is cleaned as well before the
    // comparison; a folder already shown is not loaded again.
    if (CurrentFolder().isEmpty() || CurrentFolder() != QDir::cleanPath(fInitialPath)) {
        if (!fInitialPath.isEmpty() && QFileInfo(fInitialPath).isDir())
            ShowFolder(fInitialPath, false);
        else
            ShowFolder(platform::KnownFolderPath(platform::KnownFolder::Documents), false);
    }
    JamShellList1->ClearSelection();
    // A pattern typed earlier may have replaced the list's filter, so the chosen type is applied
    // again.
    TypeCbChange();
    fLoadedDocVector = -1;
    // Cleared so that picking the same file as last time counts as a new selection and loads its
    // preview.
    fSelItemPath.clear();
    FilenameEd->clear();
    Image1->hide();
    fCADImage->hide();
    pnlPage->hide();
    agbAlreadyOpen->hide();
    applyPreviewPanel();
    fitPlaceButtonFont();
}

void TdlgShellOpenAdv::fitPlaceButtonFont()
{
    // The place buttons share one font, small enough for "Documents".
    QFont f = sbMyDocs->font();
    // The shared font shrinks one point at a time and stops at 1. A font sized in pixels reports
    // -1 points, so it is left as it is.
    while (QFontMetrics(f).horizontalAdvance(QStringLiteral("Documents")) > sbMyDocs->width() - 2 &&
           f.pointSize() > 1)
        f.setPointSize(f.pointSize() - 1);
    for (QWidget* b : {static_cast<QWidget*>(sbMyComp), static_cast<QWidget*>(sbMyDocs),
                       static_cast<QWidget*>(sbDesktop), static_cast<QWidget*>(sbCustom),
                       static_cast<QWidget*>(sbTemp)})
        b->setFont(f);
}

void TdlgShellOpenAdv::FormActivate()
{
    TdlgAdvBasePanelNP::FormActivate();
    // Gives the list the keyboard as soon as the dialog is active, so arrow keys and Enter work
    // without a click.
    JamShellList1->setFocus();
}

void TdlgShellOpenAdv::done(int r)
{
    // Stored before the base class closes the dialog, because PosSaverSaving reads it to decide
    // whether the settings are kept.
    fClosingResult = r;
    TdlgAdvBasePanelNP::done(r);
}

void TdlgShellOpenAdv::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(Sender);
    // Read from the oldest entry to the newest, so number 1 is added last and takes the newest
    // place at index 0.
    for (int i = kMaxRecentFolders; i >= 1; --i) {
        const QString f = PosSaver->restoreString(QStringLiteral("Folder List Item ") + QString::number(i), QString());
        if (!f.isEmpty())
            mruFolder->AddItem(f);
    }
    fFolderListIndex = 0;
    fTreeWidth = PosSaver->restoreInteger(QStringLiteral("Tree Width"), 200);
    const bool show = PosSaver->restoreBool(QStringLiteral("Show Preview Panel"), true);
    PreviewBtn->setChecked(fShowPreviewButton && show);
    // The width is stored only while the preview is on, so it is read back only in that case.
    if (PreviewBtn->isChecked())
        fPreviewPanelWidth = PosSaver->restoreInteger(QStringLiteral("Preview Width"), 225);
    const QString last = PosSaver->restoreString(QStringLiteral("Last Drawing Path"), QStringLiteral("C:\\"));
    // A folder set earlier, by the caller or by readIniAtOnce, is kept; the stored path only fills
    // an empty one.
    if (fInitialPath.isEmpty())
        fInitialPath = last;
    const int style = PosSaver->restoreInteger(QStringLiteral("View Style"), 3);
    JamShellList1->setViewStyle(style);
    // The buttons follow the style the list reports after the change and not the stored number.
    ListBtn->setChecked(JamShellList1->ViewStyle() == 2);
    DetailsBtn->setChecked(JamShellList1->ViewStyle() == 3);
    FAcrobatNagCount = PosSaver->restoreInteger(QStringLiteral("Acrobat Nag Count"), 1);
    updateBackForward();
}

void TdlgShellOpenAdv::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(Sender);
    // A cancelled dialog leaves the stored folders, widths and view as they were.
    if (fClosingResult == mrOk) {
        const QStringList items = RecentFolders();
        // Items are numbered from 1, the newest first, which is what the restoring loop expects.
        for (int i = 0; i < items.size(); ++i)
            PosSaver->saveString(QStringLiteral("Folder List Item ") + QString::number(i + 1), items[i]);
        PosSaver->saveInteger(QStringLiteral("Tree Width"), fTreeWidth);
        PosSaver->saveBool(QStringLiteral("Show Preview Panel"), PreviewBtn->isChecked());
        // With the preview off the key is not written, so the last stored width survives until the
        // preview is used again.
        if (PreviewBtn->isChecked())
            PosSaver->saveInteger(QStringLiteral("Preview Width"), fPreviewPanelWidth);
        PosSaver->saveString(QStringLiteral("Last Drawing Path"), fInitialPath);
        PosSaver->saveInteger(QStringLiteral("View Style"), JamShellList1->ViewStyle());
        PosSaver->saveInteger(QStringLiteral("Acrobat Nag Count"), FAcrobatNagCount);
    }
    // Written whatever the result, unlike the settings above.
    PosSaver->saveBool(QStringLiteral("Height Adjusted"), false);
}

void TdlgShellOpenAdv::SetINIFile(const QString& Value)
{
    // Compared before the base call, which takes over the new name and would make the two equal.
    const bool changed = !Value.isEmpty() && Value != INIFile();
    TdlgAdvBasePanelNP::SetINIFile(Value);
    if (BusyDialog1)
        BusyDialog1->setINIFile(Value);
    if (changed)
        readIniAtOnce();
}

void TdlgShellOpenAdv::readIniAtOnce()
{
    // Reads the few settings needed before the form is shown, from the section in force at this
    // moment, so the section has to be set before the file.
    const platform::IniFile ini(INIFile());
    const bool show = ini.ReadBool(INISection(), QStringLiteral("Show Preview Panel"), true);
    // Replaces any earlier initial path, with an empty one if the key is missing, so a caller that
    // wants its own folder must set it after naming the file.
    fInitialPath = ini.ReadString(INISection(), QStringLiteral("Last Drawing Path"), QString());
    PreviewBtn->setChecked(fShowPreviewButton && show);
    if (!PreviewBtn->isChecked()) {
        pnlPreviewSide->hide();
        // Capped by the maximum width, so the minimum cannot exceed it.
        setMinimumWidth(std::min(fFormBaseWidth, maximumWidth()));
        // The form gives up the preview's share but does not go below its base width: 880 wide
        // with a preview of 225 becomes 655.
        resize(std::max(fFormBaseWidth, width() - fPreviewWidth), height());
    }
}

void TdlgShellOpenAdv::SetINISection(const QString& Value)
{
    TdlgAdvBasePanelNP::SetINISection(Value);
    // The busy dialog gets a section of its own, so its settings do not mix with this dialog's:
    // "Open" becomes "Open - Busy Dialog".
    if (BusyDialog1)
        BusyDialog1->setINISection(Value + QStringLiteral(" - Busy Dialog"));
}
