/*
 * Wires the takeoff component and the dialogs to one styler and one message box, and carries the
 * "Main" settings between them and the settings file. A restore collects the present values as
 * defaults, lets stored ones replace them and applies the result; a save collects and writes. Both
 * use virtual functions, which the control's form extends with its own keys. The settings file
 * name and the install folder must be in place before digitize_setVersion, which starts the
 * session and then runs the update policy. The last save has to happen while the derived form
 * still exists.
 */
#include "host_control/interface_form.h"

#include "drawing_management/scale_cad.h"
#include "drawing_management/scale_v2.h"
#include "drawing_management/shell_open.h"
#include "foundation/geometry.h"
#include "foundation/qmr_registry.h"
#include "host_control/desktop.h"
#include "host_control/file_names.h"
#include "host_control/product_texts.h"
#include "host_control/takeoff_cursors.h"
#include "host_control/themes.h"
#include "platform/core/files.h"
#include "platform/core/known_folders.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_store.h"
#include "platform/ui/help.h"
#include "takeoff_model/cell_info.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

using namespace host_control;

namespace {

Q_LOGGING_CATEGORY(lcForm, "planquill.interface_form")

// Restores the cursor that was in force when it was made.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set is paired with one restore. As a local
    // object it also gives the cursor back when an exception leaves the block.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore twice for one set and take away a cursor that belongs to an outer
    // scope.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The folder part of a stored file name, with its trailing delimiter;
// stored names may use either delimiter.
QString folderOf(const QString& file)
{
    // A missing delimiter gives -1, so the larger index is the last delimiter of either kind.
    // "C:\Plans\a.ocx" is cut at index 8 and gives "C:\Plans\"; a bare file name gives an empty
    // folder.
    const qsizetype cut = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : file.left(cut + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// TVyk_IF_Adv
// ---------------------------------------------------------------------------

TVyk_IF_Adv::TVyk_IF_Adv(std::unique_ptr<TQMRMountTable> Mounts, QWidget* parent) : QWidget(parent)
{
    // Created before the other components because the code below configures it through fTakeoff
    // without testing for null.
    fTakeoff = CreateTakeoffInterface(this);
    setObjectName(QStringLiteral("Vyk_IF_Adv"));
    setWindowTitle(QStringLiteral("Vyk_IF_Adv"));
    // Without a component from the factory a plain value holder takes its place, so fTakeoff is
    // not null from here until TearDown.
    if (!fTakeoff)
        fTakeoff = std::make_unique<TTakeoffInterfaceValues>();

    // The components placed on the form.
    afsMain = new TAdvFormStyler(this);
    QMRAdvMessageDlg = new TQMRAdvMessageDlg(this);
    QMRAdvMessageDlg->setFormStyler(afsMain);
    // One handler shared by the dialogs below. The answer travels back through the reference r,
    // which TitleDlgMessageEvent fills. It captures this, so it may only be called while the form
    // lives; the dialogs are children of the form.
    const TQMRMessageDialogEvent relay = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b,
                                                int h, TMsgDlgBtn d, int& r, TObject* s) {
        TitleDlgMessageEvent(c, m, t, b, h, d, r, s);
    };
    TitleDlg = new TAdvTitleDlg(this);
    TitleDlg->setFormStyler(afsMain);
    TitleDlg->setINISection(QStringLiteral("Report Title Dialog"));
    TitleDlg->setHelpContext(0);
    TitleDlg->OnMessageEvent = relay;
    QMRSaver1 = new TQMRSaver(this);
    QMRSaver1->setIniSection(QStringLiteral("Main"));
    // The settings live in a file, but its name is not known here: PrepareSettingsFile sets it
    // later, and a Save or Restore needs it.
    QMRSaver1->setUseRegistry(false);
    QMRSaver1->Saving = [this](TObject* s) { QMRSaver1Saving(s); };
    QMRSaver1->Restoring = [this](TObject* s) { QMRSaver1Restoring(s); };
    ScaleDlg = new TQMRAdvScaleDlg_v2(this);
    ScaleDlg->setFormStyler(afsMain);
    ScaleDlg->setINISection(QStringLiteral("CAD Scale Dialog"));
    ScaleDlg->setDualScales(false);
    ScaleDlg->setUnits(1);
    ScaleDlg->setScale(QStringLiteral("1/8\""));
    ScaleDlg->setXScale(false);
    ScaleDlg->setShowHelpButton(false);
    ScaleDlg->OnMessageEvent = relay;
    GetVersionInfo1 = new TQMRGetVersionInfo(this);
    // The version reader cannot know the add-in's version, so its question comes back to the form,
    // which answers with the text the host passed to digitize_setVersion.
    GetVersionInfo1->OnGetRevisionNumber = [this](const QString& f, QString& r, TObject* s) {
        GetVersionInfo1GetRevisionNumber(f, r, s);
    };
    AboutBox = new TKXAdvAboutBox(this);
    AboutBox->OnMessageEvent = relay;

    // Creation, the base form's part.
    FTakeoffCursorColorBlue = false;
    SetTolerance(1e-5);
    // -1 means that the host has not written a version yet; setExcelVersion picks the default
    // theme only in that state.
    fExcelVersion = -1;
    FUpdated = false;
    FLastUpdateCheck = 0;
    // A mount table passed in moves into the mapper; with null the mapper is built with its own
    // default.
    fDriveMapper = Mounts ? std::make_unique<TQMRDriveMapper>(std::move(Mounts)) : std::make_unique<TQMRDriveMapper>();
    fDriveMapper->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                          TMsgDlgBtn d, int& r, TObject* s) { DriveMapperMessage(c, m, t, b, h, d, r, s); };
    fProcessStarter = std::make_unique<platform::TDetachedProcessStarter>();
    fFont = std::make_unique<TFont>();
    fFont->setName(QApplication::font().family());
    fFont->setSize(9);
    fTakeoff->setUseRegistry(false);
    // The takeoff component and the dialogs get a raw pointer; the form remains the owner of the
    // font.
    fTakeoff->setFont(fFont.get());
    fTakeoff->setINISection(QStringLiteral("Main"));
    fTakeoff->OnHelpAbout = [this](TObject* s) { ShowHelpAbout(s); };
    fTakeoff->OnHelpContents = [this](TObject* s) { ShowHelpContents(s); };
    fTakeoff->OnHelpIndex = [this](TObject* s) { ShowHelpIndex(s); };
    ScaleDlg->setFont(fFont.get());

    // Help opens the pages of our HTML help set unless a provider is in place.
    if (!platform::CurrentHelpProvider())
        platform::SetHelpProvider(std::make_unique<THtmlHelpProvider>());
}

// The order matters. TearDown saves "Main" first, because StartPendingUpdater afterwards sets
// "Updated" there and a later save would write the form's own FUpdated over it. The mapped folders
// are released last, when the takeoff component that may work with files in them is gone.
TVyk_IF_Adv::~TVyk_IF_Adv()
{
    TearDown();
    StartPendingUpdater();
    DestroyTakeoffCursors();
    if (fDriveMapper)
        fDriveMapper->UnMapAll();
    fDriveMapper.reset();
}

// Runs once, from whichever destructor comes first. For the control's form that is the derived
// one, so the virtual calls made during the save still reach its overrides; the call from the base
// destructor then returns at once.
void TVyk_IF_Adv::TearDown()
{
    if (fTornDown)
        return;
    // Set before the save, so a second call cannot repeat the work even if a step below fails.
    fTornDown = true;
    // This runs inside a destructor, where an escaping exception would end the program. A failed
    // save is logged and the components are freed all the same.
    try {
        QMRSaver1->Save();
    } catch (const std::exception& e) {
        qCWarning(lcForm) << "saving the settings at tear-down failed:" << e.what();
    }
    if (fTakeoff) {
        fTakeoff->setStyleFile(QString());
        fTakeoff->setHelpFile(fHelpFile);
    }
    fCurrentCell_Info.reset();
    // From here on fTakeoff is null, so the functions that pass straight through to it must not be
    // called after tear-down.
    fTakeoff.reset();
}

// Keeps the version reader and the about box on the same program file as the form.
void TVyk_IF_Adv::setAppFile(const QString& Value)
{
    fAppFile = Value;
    GetVersionInfo1->setFileName(Value);
    AboutBox->setExeName(Value);
}

void TVyk_IF_Adv::setHelpFile(const QString& Value)
{
    fHelpFile = Value;
    TitleDlg->setHelpFile(Value);
    ScaleDlg->setHelpFile(Value);
}

void TVyk_IF_Adv::setInstallPath(const QString& Value)
{
    fInstallPath = Value;
}

void TVyk_IF_Adv::setExcelVersion(int Value)
{
    // Only the first version decides the theme. A later write changes the number alone, so a theme
    // restored from the settings or chosen in Setup survives it.
    if (fExcelVersion == -1) {
        const int t = host_control::ThemeForExcelVersion(Value);
        fTheme = t;
        fTakeoff->setDefaultTheme(t);
        fSetupTheme = t;
    }
    fExcelVersion = Value;
}

bool TVyk_IF_Adv::FastMode() const
{
    return fTakeoff->FastMode();
}

bool TVyk_IF_Adv::AutomaticConversion() const
{
    return fTakeoff->AutoConvert();
}

int TVyk_IF_Adv::ThemeForExcelVersion(int Version)
{
    return host_control::ThemeForExcelVersion(Version);
}

QString TVyk_IF_Adv::ThemeName(int Style)
{
    return host_control::ThemeName(Style);
}

TTMSStyle TVyk_IF_Adv::getStyle() const
{
    return afsMain->Style();
}

void TVyk_IF_Adv::ApplyTheme()
{
    // The dialogs share afsMain and so follow one styler, while the takeoff component is reached
    // through the callback. The second callback shows the theme code's message in the form's own
    // message box.
    TThemeTarget target{fTheme,
                        fSetupTheme,
                        fExcelVersion,
                        *afsMain,
                        [this](TTMSStyle s) { fTakeoff->setStyle(s); },
                        [this](const QString& message) {
                            QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Unsupported Theme"), message,
                                                            mtInformation, {mbOK}, 0);
                        }};
    host_control::ApplyTheme(target);
}

// The colour is passed at the time of the call, so a change of FTakeoffCursorColorBlue takes
// effect only when this runs again.
void TVyk_IF_Adv::LoadTakeoffCursors()
{
    host_control::LoadTakeoffCursors(FTakeoffCursorColorBlue);
}

void TVyk_IF_Adv::LoadImageList()
{
    host_control::LoadImageList(ImageList1);
}

void TVyk_IF_Adv::CopyImage(int ImageIndex)
{
    host_control::CopyImage(ImageList1, ImageIndex);
}

void TVyk_IF_Adv::Clear(bool Restore)
{
    // A restore replaces the values in memory with the stored ones, so changes that were not saved
    // are lost.
    if (Restore)
        QMRSaver1->Restore();
}

void TVyk_IF_Adv::TitleDlgMessageEvent(const QString& ACaption, const QString& AMessage, TMsgDlgType AMessageType,
                                       TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton,
                                       int& AResult, TObject*)
{
    AResult = QMRAdvMessageDlg->QMRMessageDlg(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext,
                                              ADefaultButton);
}

int TVyk_IF_Adv::DriveMapperMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AMessageType,
                                    TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton,
                                    int& AResult, TObject*)
{
    // The message box is shared by the whole form, so its width is set back here instead of
    // relying on what an earlier message left.
    QMRAdvMessageDlg->setWide(false);
    AResult = QMRAdvMessageDlg->QMRMessageDlg(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext,
                                              ADefaultButton);
    return AResult;
}

QString TVyk_IF_Adv::ResolveMappedPath(const QString& Path)
{
    return resolveMapped(Path, nullptr);
}

// Splits a network path behind its last backslash, maps the folder and puts the file name back on.
// With "\\srv\plans\a.dwg" and a folder mapped to "/mnt/plans" the result is "/mnt/plans/a.dwg".
// An empty result means the mapping failed and the user has already been told.
QString TVyk_IF_Adv::resolveMapped(const QString& Path, QString* MappedFolder)
{
    // Local paths and the empty path come back unchanged and leave MappedFolder untouched, which
    // tells the caller that there is nothing to unmap.
    if (!Path.startsWith(QStringLiteral("\\\\")))
        return Path;
    const qsizetype cut = Path.lastIndexOf(u'\\');
    const QString folder = Path.left(cut + 1);
    // The part behind the folder is limited to 1024 characters.
    const QString rest = Path.mid(cut + 1).left(1024);
    QString drive = fDriveMapper->MapDrive(folder);
    if (drive.isEmpty()) {
        // Nothing at the root of the file system stands in for the folder:
        // the caller skips what needed it.
        QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Map Drive"), QStringLiteral("Unable to map folder ") + folder,
                                        mtError, {mbOK}, 0);
        return QString();
    }
    // Handed out before the slash is added, because the caller passes this exact text to
    // UnMapDrive.
    if (MappedFolder)
        *MappedFolder = drive;
    if (!drive.endsWith(u'/'))
        drive += u'/';
    return drive + rest;
}

// Finds or makes the settings file. The name is set before the existence test, so the saver knows
// it on every path, including the early return for a file that is already there.
void TVyk_IF_Adv::PrepareSettingsFile()
{
    const QString file = platform::KnownFolderPath(platform::KnownFolder::LocalAppData) + SettingsFileTail;
    QMRSaver1->setIniName(file);
    if (QFileInfo::exists(file))
        return;
    QDir().mkpath(QFileInfo(file).path());
    QString mapped;
    // The documents folder may lie on a network share, so the older copy is looked for through a
    // mapped folder. An empty result, after a failed mapping, leads to the empty file below.
    const QString copy =
        resolveMapped(platform::KnownFolderPath(platform::KnownFolder::Documents) + SettingsFileTail, &mapped);
    if (!copy.isEmpty() && QFileInfo::exists(copy)) {
        QString error;
        if (!platform::CopyFileNoOverwrite(copy, file, &error))
            qCWarning(lcForm) << "the settings file could not be copied from" << copy << ":" << error;
    } else {
        QFile empty(file);
        // NewOnly makes the open fail when the file has appeared since the test above, so existing
        // settings are not truncated.
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            qCWarning(lcForm) << "the settings file could not be created:" << file;
    }
    // The mapping was needed for this one lookup only and is released after either branch.
    if (!mapped.isEmpty())
        fDriveMapper->UnMapDrive(mapped);
}

void TVyk_IF_Adv::ReadInstallPath()
{
    TQMRRegistry reg;
    reg.setRootKey(platform::HKEY_CLASSES_ROOT);
    QString library;
    if (reg.OpenKeyReadOnly(ControlServerKey)) {
        // A value that cannot be read is treated like a missing registration: the library name
        // stays empty, and the key is still closed below.
        try {
            library = reg.ReadString(QString());
        } catch (const std::exception& e) {
            qCWarning(lcForm) << "the control's registration cannot be read:" << e.what();
        }
        reg.CloseKey();
    }
    // A virtual call: in the control's form it also derives the program and help file names from
    // the folder. Without a registration the folder is empty and those names carry no path.
    setInstallPath(folderOf(library));
}

// Takes a snapshot of the values in force. It serves both as what is saved and as the starting
// point of a restore, so a new setting has to be added here and in ApplyMainSettings together.
TMainSettings TVyk_IF_Adv::CollectMainSettings() const
{
    TMainSettings s;
    s.Updated = FUpdated;
    s.LastUpdateCheck = FLastUpdateCheck;
    s.UseStyles = fTakeoff->UseStyles();
    s.AutoUpdateCheck = fTakeoff->EnableAutoUpdate();
    s.ReportTitle1 = fTakeoff->ReportTitle1();
    s.ReportTitle2 = fTakeoff->ReportTitle2();
    s.ReportTitle3 = fTakeoff->ReportTitle3();
    s.AutomaticConversion = fTakeoff->AutoConvert();
    // The name as the user chose it, not the mapped one, since a local mapping may differ the next
    // time.
    s.StyleFile = fStyleFile;
    s.FastCommentSelection = fTakeoff->FastMode();
    s.OnlyShowTitleOnNewProject = fTakeoff->OnlyShowTitleNew();
    s.DefaultUnits = fTakeoff->DefaultUnits();
    s.DefaultLengthRounding = fTakeoff->DefaultLengthRounding();
    s.DefaultRoundUp = fTakeoff->DefaultRoundUp();
    s.DefaultDualScale = fTakeoff->DualScaleDefault();
    s.DefaultUseDualScale = fTakeoff->UseDualScaleDefault();
    // The chosen theme is stored rather than the one on show. They differ while a change waits for
    // the next start.
    s.Theme = fSetupTheme;
    s.TakeoffCursorColorBlue = FTakeoffCursorColorBlue;
    return s;
}

void TVyk_IF_Adv::ApplyMainSettings(const TMainSettings& s)
{
    FUpdated = s.Updated;
    FLastUpdateCheck = s.LastUpdateCheck;
    fTakeoff->setUseStyles(s.UseStyles);
    fTakeoff->setEnableAutoUpdate(s.AutoUpdateCheck);
    fTakeoff->setReportTitle1(s.ReportTitle1);
    fTakeoff->setReportTitle2(s.ReportTitle2);
    fTakeoff->setReportTitle3(s.ReportTitle3);
    fTakeoff->setAutoConvert(s.AutomaticConversion);
    fStyleFile = s.StyleFile;
    // Two names are kept: fStyleFile goes back into the settings, fInternalStyleFile is the one
    // this machine can open. The second is empty when the folder cannot be mapped.
    fInternalStyleFile = ResolveMappedPath(fStyleFile);
    fTakeoff->setFastMode(s.FastCommentSelection);
    fTakeoff->setOnlyShowTitleNew(s.OnlyShowTitleOnNewProject);
    fTakeoff->setDefaultUnits(s.DefaultUnits);
    fTakeoff->setDefaultLengthRounding(s.DefaultLengthRounding);
    fTakeoff->setDefaultRoundUp(s.DefaultRoundUp);
    fTakeoff->setDualScaleDefault(s.DefaultDualScale);
    fTakeoff->setUseDualScaleDefault(s.DefaultUseDualScale);
    fTheme = s.Theme;
    fSetupTheme = s.Theme;
    // Applied every time: a stored theme of a style no longer offered is
    // replaced even when the form already shows the replacement.
    ApplyTheme();
    FTakeoffCursorColorBlue = s.TakeoffCursorColorBlue;
    LoadTakeoffCursors();
    // Set only after the steps above have passed, so a restore that failed with an exception is
    // tried again by the next StartSession of the control's form.
    fSaver1Restored = true;
}

// Builds the defaults, lets the stored keys replace them and applies the whole set. A key that the
// file lacks therefore keeps the value the form has now, except for the two defaults set below.
void TVyk_IF_Adv::QMRSaver1Restoring(TObject*)
{
    fDefaultStyleFile =
        ResolveMappedPath(platform::KnownFolderPath(platform::KnownFolder::CommonDocuments) + StyleSetsFileTail);
    TMainSettings s = CollectMainSettings();
    s.StyleFile = fDefaultStyleFile;
    // Without a stored theme the one fitting the host's version is used, which is why the host
    // should write ExcelVersion before digitize_setVersion.
    s.Theme = host_control::ThemeForExcelVersion(fExcelVersion);
    RestoreMainSettings(*QMRSaver1, s, HasControlKeys());
    ApplyMainSettings(s);
}

void TVyk_IF_Adv::QMRSaver1Saving(TObject*)
{
    SaveMainSettings(*QMRSaver1, CollectMainSettings(), HasControlKeys());
}

void TVyk_IF_Adv::digitize_setVersion(const QString& Version, bool Use_XLAM)
{
    // Kept before the session starts, because the revision handler answers with this text.
    fXLAVersion = Version;
    AboutBox->setXLAVersion(Version);
    // The folder is joined without a separator; folderOf leaves the trailing delimiter on it.
    AboutBox->setXLAName(fInstallPath +
                         (Use_XLAM ? QStringLiteral("PlanquillXL_7.xlam") : QStringLiteral("PlanquillXL.xla")));
    AboutBox->setCaption(QStringLiteral("About Planquill XL"));
    // The session comes first, since in the control's form it restores the update values that the
    // policy works with. An exception from it skips the policy.
    StartSession();
    RunUpdatePolicy();
}

void TVyk_IF_Adv::StartSession()
{
    if (FUpdated) {
        // The mark of a finished update is used up: it is cleared and saved at once, so the next
        // start does not see it again.
        FUpdated = false;
        QMRSaver1->Save();
    }
    // The style file is looked for where this machine reaches it (a network
    // folder through its local folder).
    if (fTakeoff->UseStyles() && (fStyleFile.isEmpty() || !QFileInfo(fInternalStyleFile).isFile())) {
        QMRAdvMessageDlg->QMRMessageDlg(
            QStringLiteral("Style File"),
            QStringLiteral("Style file location is invalid. Please use Setup to find correct location for style file."),
            mtWarning, {mbOK}, 0);
        // The session goes on without a style file: neither name reaches the takeoff component.
        return;
    }
    fTakeoff->setStyleFile(fStyleFile);
    fTakeoff->setInternalStyleFile(fInternalStyleFile);
}

// Hands the form's values to the component, runs its setup dialog and takes the choices back on
// mrOk. Any other result is returned as it is and nothing is taken over. Exceptions are shown to
// the user and give 3.
int TVyk_IF_Adv::digitize_Setup()
{
    try {
        fTakeoff->setSetupTheme(fSetupTheme);
        fTakeoff->setInstallPath(fInstallPath);
        fTakeoff->setTakeoffCursorColorBlue(FTakeoffCursorColorBlue);
        const int result = fTakeoff->Digitize_Setup();
        if (result != mrOk)
            return result;
        fSetupTheme = fTakeoff->SetupTheme();
        LoadProjectDefaults();
        if (fSetupTheme != fTheme) {
            // A change from themes 13 to 23 down to 0 to 12 waits for the next start. With fTheme
            // 20 and a choice of 5 the form stays on 20, but fSetupTheme 5 is saved, and the next
            // restore puts both on 5. Other changes are applied at once.
            if (fTheme >= 13 && fTheme <= 23 && fSetupTheme >= 0 && fSetupTheme <= 12) {
                QMRAdvMessageDlg->QMRMessageDlg(
                    QStringLiteral("Change Theme"),
                    QStringLiteral("The selected theme change will be applied the next time Excel is started."),
                    mtInformation, {mbOK}, 0);
            } else {
                fTheme = fSetupTheme;
                ApplyTheme();
            }
        }
        QMRSaver1->Save();
        fStyleFile = fTakeoff->StyleFile();
        fInternalStyleFile = ResolveMappedPath(fStyleFile);
        fTakeoff->setInternalStyleFile(fInternalStyleFile);
        // The cursors are rebuilt only when their colour really changed.
        if (fTakeoff->TakeoffCursorColorBlue() != FTakeoffCursorColorBlue) {
            FTakeoffCursorColorBlue = fTakeoff->TakeoffCursorColorBlue();
            LoadTakeoffCursors();
        }
        return result;
    } catch (const Exception& e) {
        QMRAdvMessageDlg->QMRMessageDlg(QString(), e.Message(), mtError, {mbOK}, 0);
    } catch (const std::exception& e) {
        QMRAdvMessageDlg->QMRMessageDlg(QString(), QString::fromUtf8(e.what()), mtError, {mbOK}, 0);
    }
    return 3;
}

void TVyk_IF_Adv::digitize_HelpAbout()
{
    // Lives to the end of the function, so the former cursor returns also when the box raises.
    TWaitCursor wait;
    // The box gets its file, font, notice and styler anew on each call, so it shows the state of
    // this moment.
    AboutBox->setINIFile(QMRSaver1->IniName());
    AboutBox->setFont(fFont.get());
    AboutBox->setExeName(fAppFile);
    AboutBox->setNotice(LicenceNotice());
    AboutBox->setFormStyler(afsMain);
    AboutBox->Execute_Int();
}

// Value selects a site setting and a fixed path on that site; an unknown number does nothing. The
// host name comes from the machine-wide settings file, and without one nothing is opened.
void TVyk_IF_Adv::ShellToWeb(int Value)
{
    QString key;
    QString path;
    switch (Value) {
    case 0:
        key = QStringLiteral("Meeting Site");
        path = QStringLiteral("/meeting/join-meeting");
        break;
    case 1:
        key = QStringLiteral("Maker Site");
        path = QStringLiteral("/products/planquill-xl/");
        break;
    case 2:
        key = QStringLiteral("Maker Site");
        path = QStringLiteral("/support-training/contact/");
        break;
    default:
        return;
    }
    // The sites are set for the machine, never per user.
    const QString machineFile = platform::MachineFolderPath(platform::KnownFolder::CommonAppData) + SettingsFileTail;
    QString host;
    if (QFileInfo(machineFile).isFile())
        host = platform::IniFile(machineFile).ReadString(QStringLiteral("Web"), key, QString()).trimmed();
    // Accepts the setting with or without the scheme, in any letter case; the eight characters are
    // cut because the scheme is put in front again below.
    if (host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        host = host.mid(8);
    // The fixed paths begin with a slash, so a trailing one would double it and fail the path
    // comparison.
    while (host.endsWith(u'/'))
        host.chop(1);
    if (host.isEmpty()) {
        qCWarning(lcForm) << "no" << key << "is set in section Web of" << machineFile << "; nothing opened";
        return;
    }
    // Only a host (and port) is taken: anything that would change the
    // scheme, the path or add a query or credentials is refused.
    const QUrl url(QStringLiteral("https://") + host + path, QUrl::StrictMode);
    // Comparing the parsed path with the fixed one catches a setting that carries a folder behind
    // the host. The query, fragment and user parts are tested separately because they do not show
    // in the path.
    if (!url.isValid() || url.host().isEmpty() || url.path() != path || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty()) {
        qCWarning(lcForm) << "the" << key << "setting" << host << "is no host name; nothing opened";
        return;
    }
    OpenUrl(url);
}

void TVyk_IF_Adv::ShowHelpContents(TObject*)
{
    platform::ShowHelpContext(fHelpFile, 0);
}

void TVyk_IF_Adv::ShowHelpIndex(TObject*)
{
    platform::ShowHelpIndex(fHelpFile);
}

void TVyk_IF_Adv::GetVersionInfo1GetRevisionNumber(const QString&, QString& RevisionNumber, TObject*)
{
    RevisionNumber = fXLAVersion;
}

// ---------------------------------------------------------------------------
// TPlanquill_IF_Adv
// ---------------------------------------------------------------------------

TPlanquill_IF_Adv::TPlanquill_IF_Adv(QWidget* parent, std::unique_ptr<TQMRMountTable> Mounts)
    : TVyk_IF_Adv(std::move(Mounts), parent)
{
    const TQMRMessageDialogEvent relay = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b,
                                                int h, TMsgDlgBtn d, int& r, TObject* s) {
        TitleDlgMessageEvent(c, m, t, b, h, d, r, s);
    };
    // The control's own components and values.
    TitleDlg->setCaption(QStringLiteral("Title Block Entries"));
    TitleDlg->setHelpContext(1270);
    ScaleDlg->setCaption(QStringLiteral("Scale"));
    ScaleDlg_CAD = new TQMRAdvScaleDlg_CAD(this);
    ScaleDlg_CAD->setCaption(QStringLiteral("CAD Drawing Unit"));
    ScaleDlg_CAD->setHelpContext(5400);
    ScaleDlg_CAD->setINISection(QStringLiteral("CAD Scale Dialog"));
    ScaleDlg_CAD->setDualScales(false);
    ScaleDlg_CAD->setUnits(1);
    ScaleDlg_CAD->setScale(QStringLiteral("feet"));
    ScaleDlg_CAD->setXScale(false);
    ScaleDlg_CAD->setShowHelpButton(false);
    ScaleDlg_CAD->setFormStyler(afsMain);
    ScaleDlg_CAD->OnMessageEvent = relay;
    // Both scale dialogs report to the same handlers, which get the sender. The unit number passed
    // with the change event is dropped here.
    for (TQMRAdvScaleDlg_base* dialog : {static_cast<TQMRAdvScaleDlg_base*>(ScaleDlg),
                                         static_cast<TQMRAdvScaleDlg_base*>(ScaleDlg_CAD)}) {
        dialog->OnChangeUnits = [this](TObject* s, int) { ScaleDlgChangeUnits(s); };
        dialog->OnDigitizeScale = [this](TObject* s) { return ScaleDlgDigitizeScale(s); };
    }
    CreditsDlg = new TQMRAdvCreditsDlg(this);
    CreditsDlg->setCaption(QStringLiteral("PlanquillXL Credits"));
    CreditsDlg->setFormStyler(afsMain);
    CreditsDlg->setINISection(QStringLiteral("Credits Dialog"));
    CreditsDlg->setCredits(CreditsLines());
    CreditsDlg->OnMessageEvent = relay;
    AboutBox->OnDoubleClick = [this](TObject* s) { AboutBoxDoubleClick(s); };
    fTakeoff->setCaption(QStringLiteral("Digitizer Control "));
    fTakeoff->OnMapRedirect = [this](const QString& r, QString& m) { QMRDigitizer_InterfaceOSMMapRedirect(r, m); };
    fTakeoff->OnMessageEvent = relay;
    fTakeoff->OnExecuteTitleDialog = [this](int& r) { ExecuteTitleDialog(r); };

    // Creation, from step 3 on.
    fLastUnits = -1;
    fLastScale.clear();
    fLastFactor = 0;
    fLastScaleType = ls_Unknown;
    fShowPrintTitleDialog = true;
    setObjectName(QStringLiteral("Planquill_IF"));
    // The file name has to exist before it is read back below and given to the component and each
    // dialog.
    PrepareSettingsFile();
    // Must precede the uses of fHelpFile below, because it sets that name through setInstallPath.
    // The call reaches this class's override, as the base part is already built.
    ReadInstallPath();
    const QString settings = QMRSaver1->IniName();
    fTakeoff->setINIFile(settings);
    fTakeoff->setUseRegistry(false);
    fTakeoff->setAppProgram(QStringLiteral("Created with Planquill XL from Quorvane, Inc."));
    fTakeoff->setHelpFile(fHelpFile);
    fHelpContext = 3400;

    fOpenDialog = new TdlgShellOpenAdv(this);
    fOpenDialog->OnTestAlreadyOpened = [this](TObject*, const QString& AFileName, int APage, bool& AlreadyOpen) {
        OpenDialogTestAlreadyOpened(AFileName, APage, AlreadyOpen);
    };
    // The open dialog takes the styler's colour as a value here, unlike the dialogs that were
    // given afsMain itself.
    fOpenDialog->setAppColor(afsMain->AppColor());
    fOpenDialog->SetINIFile(settings);
    fOpenDialog->SetINISection(QStringLiteral("Open Dialog"));
    fOpenDialog->SetUseINI(true);
    fOpenDialog->setFilter(QStringLiteral(
        "AutoCAD DWF |*.dwf|AutoCAD DWG |*.dwg|AutoCAD DXF |*.dxf|CALS |*.cal|Hewlett-Packard HPGL |*.plt|"
        "LEAD CMP |*.cmp|JPEG |*.jpeg;*.jpg|Portable Document |*.pdf|Portable Network Graphics |*.png|"
        "PostScript |*.eps;*.ps|Tagged Image File (TIFF) |*.tif;*.tiff|Windows Bitmap |*.bmp|"
        "Windows Metafile |*.wmf|All |*.*|"));
    fOpenDialog->setFilterIndex(13);
    fOpenDialog->setCustomButtonCaption(QStringLiteral("Drawings"));
    fOpenDialog->setLookForInvalid(true);
    fOpenDialog->setAppName(ProductName);
    fOpenDialog->setAcrobatMultiplier(-1.0);
    fOpenDialog->setHelpContext(1160);
    fOpenDialog->setFormFont(*fFont);
    fOpenDialog->SetDialogCaption(QStringLiteral("Open Drawing File"));
    fOpenDialog->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                         TMsgDlgBtn d, int& r, TObject* s) { DriveMapperMessage(c, m, t, b, h, d, r, s); };
    // The takeoff component gets a plain pointer to this dialog, so the dialog must outlive it;
    // the destructor keeps to that order.
    fTakeoff->setOpenDialog(fOpenDialog);

    ScaleDlg->setFont(fFont.get());
    ScaleDlg->setINIFile(settings);
    ScaleDlg->setHelpContext(5400);
    ScaleDlg_CAD->setFont(fFont.get());
    ScaleDlg_CAD->setINIFile(settings);
    TitleDlg->setFont(fFont.get());
    TitleDlg->setINIFile(settings);
    CreditsDlg->setINIFile(settings);
    CreditsDlg->setFont(fFont.get());
    CreditsDlg->setHelpFile(fHelpFile);

    // Starts with the component's own default units, as "Main" has not been restored yet.
    fCurrentCell_Info = std::make_unique<TQMRCellInfoOS>(fTakeoff->DefaultUnits());
    LoadImageList();
    // With false the stored settings are not read, so creation leaves them to the first
    // StartSession.
    Clear(false);
}

TPlanquill_IF_Adv::~TPlanquill_IF_Adv()
{
    // The control's keys are saved while this part of the form still exists.
    TearDown();
    // TearDown has already freed the takeoff component that was given this dialog. Deleting a
    // child takes it off the form's child list, so Qt does not delete it a second time.
    if (fOpenDialog) {
        delete fOpenDialog;
        fOpenDialog = nullptr;
    }
}

void TPlanquill_IF_Adv::setHelpFile(const QString& Value)
{
    TVyk_IF_Adv::setHelpFile(Value);
    // ScaleDlg_CAD belongs to this class and starts as null, so it is tested before use.
    if (ScaleDlg_CAD)
        ScaleDlg_CAD->setHelpFile(Value);
    fTakeoff->setHelpFile(Value);
}

// The one place where the program and help file names follow from the install folder. Value needs
// its trailing delimiter, since the names are simply appended.
void TPlanquill_IF_Adv::setInstallPath(const QString& Value)
{
    TVyk_IF_Adv::setInstallPath(Value);
    setAppFile(Value + AppFileName);
    setHelpFile(Value + HelpFileName);
}

void TPlanquill_IF_Adv::AboutBoxDoubleClick(TObject*)
{
    CreditsDlg->Execute_Int();
}

void TPlanquill_IF_Adv::QMRDigitizer_InterfaceOSMMapRedirect(const QString& Redirect, QString& Mapped)
{
    // Mapped becomes empty when the folder cannot be mapped, so the component must be ready for an
    // empty answer.
    Mapped = ResolveMappedPath(Redirect);
}

TMainSettings TPlanquill_IF_Adv::CollectMainSettings() const
{
    TMainSettings s = TVyk_IF_Adv::CollectMainSettings();
    s.SuppressAutoscaleMessages = fTakeoff->SuppressAutoscale();
    s.DefaultCADColor = fTakeoff->DefaultCADColor();
    s.DefaultCADBlackOnWhite = fTakeoff->DefaultCADBonW();
    s.DefaultCADThickLines = fTakeoff->DefaultCADThickLines();
    return s;
}

void TPlanquill_IF_Adv::ApplyMainSettings(const TMainSettings& s)
{
    // The base part runs first and already applies theme and cursors; the control's own keys
    // follow.
    TVyk_IF_Adv::ApplyMainSettings(s);
    fTakeoff->setSuppressAutoscale(s.SuppressAutoscaleMessages);
    fTakeoff->setDefaultCADColor(s.DefaultCADColor);
    fTakeoff->setDefaultCADBonW(s.DefaultCADBlackOnWhite);
    fTakeoff->setDefaultCADThickLines(s.DefaultCADThickLines);
    // Comes last because the project takes its defaults from the values set just above.
    LoadProjectDefaults();
}

// The restore has to come before the base part, which tests the update mark and the style file
// read by it. A second call of digitize_setVersion finds fSaver1Restored set and keeps the values
// in memory.
void TPlanquill_IF_Adv::StartSession()
{
    fDualScale = false;
    fDwgMgrTab = 0;
    if (!fSaver1Restored)
        QMRSaver1->Restore();
    GetVersionInfo1->setFileName(fAppFile);
    // Raises eGetVerException when the program file does not exist. The exception leaves the
    // session here, before the style file and the drawings folder are handled.
    GetVersionInfo1->Execute();
    TVyk_IF_Adv::StartSession();
    LoadDefaultDrawingsFolder();
}
