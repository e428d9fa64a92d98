/*
 * Asks the user to locate a missing reference or font of a drawing, or to skip it. The caller sets
 * the file name, kind and base path first; FormShow turns them into caption and text. Browse opens
 * a second dialog and closes this one only after a file of the same name was chosen, whose path
 * then replaces the file name. The path helpers at the top make names with either separator
 * comparable.
 */
#include "drawing_management/resolve_dialog.h"

#include "drawing_management/shell_open.h"

#include <QDir>
#include <QLabel>

namespace {

// Turns backslashes into slashes, because outside Windows Qt does not treat a backslash as a
// separator.
QString Slashed(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

// Without a separator lastIndexOf gives -1, so mid starts at 0 and the whole string is the name.
QString NameOf(const QString& path)
{
    const QString p = Slashed(path);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

QString FolderOf(const QString& path)
{
    const QString p = Slashed(path);
    const int slash = p.lastIndexOf(u'/');
    return slash < 0 ? QString() : p.left(slash);
}

} // namespace

TdlgResolve::TdlgResolve(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgResolve"));
    SetINISection(QStringLiteral("DWG Resolve Dialog"));
    setButtonPanelAlign(alBottom);
    resize(380, 209);
    PosSaver->setDefaultWidth(380);
    PosSaver->setDefaultHeight(209);

    Label1 = new QLabel(pnlDlgMain);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(12, 12, 356, 130);

    btnOK->setText(QStringLiteral("Browse..."));
    // Drops the base's handling of the click, so that pressing Browse does not close the dialog by
    // itself. The new connection has to come after this line, as it has the same receiver and
    // would be removed too.
    btnOK->disconnect(this);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { btnBrowseClick(); });
    btnCancel->setText(QStringLiteral("Ignore"));
    btnCancel->setDefault(false);
    btnIgnoreAll = new TQMRAdvGlowButton(pnlButtons);
    btnIgnoreAll->setObjectName(QStringLiteral("btnIgnoreAll"));
    btnIgnoreAll->setText(QStringLiteral("Ignore All"));
    btnIgnoreAll->setAutoDefault(false);
    btnIgnoreAll->setDefault(true);
    btnIgnoreAll->resize(btnCancel->size());
    connect(btnIgnoreAll, &QAbstractButton::clicked, this, [this] {
        // Set before the dialog ends, since the mrCancel result alone does not tell Ignore All
        // from Ignore. Showing the dialog does not clear the flag.
        FIgnoreAll = true;
        setModalResult(mrCancel);
    });
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnIgnoreAll);
    pnlButtonsResize();
}

TdlgResolve::~TdlgResolve() = default;

void TdlgResolve::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Worked out at show time because the setters merely store their values; a name set while the
    // dialog is open does not change the caption.
    FName = NameOf(FFileName);
    FPath = FolderOf(FFileName);
    SetDialogCaption((FXRef ? QStringLiteral("Missing External Reference - ")
                            : QStringLiteral("Missing External Font - ")) +
                     FName);
    Label1->setText(QStringLiteral("The referenced file ") + FName + QStringLiteral(" cannot be located.") + "\n\n" +
                    QStringLiteral("  Press Browse to locate the file.") + "\n" +
                    QStringLiteral("  Press Ignore to skip the file.") + "\n" +
                    QStringLiteral("  Press Ignore All to skip all references."));
}

void TdlgResolve::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    if (!btnIgnoreAll)
        return;
    // The three buttons centred as a group, 8 apart.
    const int w = btnOK->width() + 8 + btnCancel->width() + 8 + btnIgnoreAll->width();
    // With buttons 80 wide, w is 256, and a panel of 380 gives left = 62.
    const int left = (pnlButtons->width() - w) / 2;
    const int top = (pnlButtons->height() - btnOK->height()) / 2;
    btnOK->move(left, top);
    btnCancel->move(btnOK->x() + btnOK->width() + 8, top);
    btnIgnoreAll->move(btnCancel->x() + btnCancel->width() + 8, top);
}

QString TdlgResolve::BrowseFilter() const
{
    if (!FXRef)
        return QStringLiteral("Shape Entity SHX|*.shx|");
    // The extension comes from the bare name, so a dot in a folder does not count: "v1.2/plan" has
    // none and yields "Image file|*|".
    const QString name = NameOf(FFileName);
    const int dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    const QString lower = ext.toLower();
    if (lower == QLatin1String(".dwg"))
        return QStringLiteral("DWG Drawing|*.dwg|");
    if (lower == QLatin1String(".dwf"))
        return QStringLiteral("DWF Drawing|*.dwf|");
    if (lower == QLatin1String(".pdf"))
        return QStringLiteral("Acrobat Portable Document|*.pdf|");
    return QStringLiteral("Image file|*") + ext + u'|';
}

QString TdlgResolve::StoredName(const QString& ABasePath, const QString& AChosen)
{
    const QString chosen = QDir::cleanPath(Slashed(AChosen));
    if (ABasePath.isEmpty())
        return chosen;
    // For base "/jobs/p1" and file "/jobs/p1/xrefs/a.png" this gives "./xrefs/a.png", 13
    // characters against 20, so the relative form is kept. Between two Windows drives
    // relativeFilePath returns the full path; the added "./" makes it longer, and the full path
    // wins.
    const QString relative = QStringLiteral("./") + QDir(QDir::cleanPath(Slashed(ABasePath))).relativeFilePath(chosen);
    return relative.size() < chosen.size() ? relative : chosen;
}

bool TdlgResolve::BrowseForFile(TdlgShellOpenAdv& ADialog, QString& AChosen)
{
    // On any other result AChosen is left untouched.
    if (ADialog.ShowModal() != mrOk)
        return false;
    AChosen = ADialog.FileName();
    return true;
}

void TdlgResolve::btnBrowseClick()
{
    const QString name = NameOf(FFileName);
    TdlgShellOpenAdv open(this);
    open.setAppColor(AppColor());
    open.setStyle(Theme());
    open.setSingleFileMode(true);
    open.SetUseINI(true);
    open.SetINISection(QStringLiteral("DWG Resolve Open Dialog"));
    open.SetINIFile(INIFile());
    open.setHelpFile(HelpFile());
    open.setHelpContext(HelpContext());
    open.SetDialogCaption(QStringLiteral("Locate ") + name);
    open.setFilter(BrowseFilter());
    open.setFilterIndex(0);
    open.setInitialPath(Slashed(FBasePath));
    open.setIsLookup(true);
    open.setLookupFile(name);
    QString chosen;
    if (!BrowseForFile(open, chosen))
        return;
    // Only a file of the missing name is taken; otherwise the question stays.
    if (NameOf(chosen).compare(name, Qt::CaseInsensitive) != 0)
        return;
    // Written only after the name check, so a cancelled or mismatched choice leaves FileName as it
    // was.
    FFileName = StoredName(FBasePath, chosen);
    setModalResult(mrOk);
}
