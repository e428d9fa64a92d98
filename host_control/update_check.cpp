/*
 * Runs one update check as a chain of steps that can end early. Execute clears the last hand-off,
 * checks the settings and calls Inquire, which leaves the raw text in fAnswer and a code in
 * fResultCode. AnyFileOlder then compares the listed files with the installed ones, and the
 * outcome steers the code towards an update, an upgrade or nothing. Offer asks the user and fills
 * in the download path, local file and size. The functions at the end stand apart: they read
 * settings and turn a hand-off into arguments.
 */
#include "host_control/update_check.h"

#include "foundation/qmr_strings.h"
#include "host_control/file_names.h"
#include "host_control/product_texts.h"
#include "platform/core/known_folders.h"
#include "platform/core/numbers.h"
#include "platform/net/qmr_http.h"
#include "platform/settings/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "planquill.update_check")

const QString kCaption = QStringLiteral("Update Check");
const QByteArray kInquiryPath = QByteArrayLiteral("/registrations/update_inquiry.php");
const QByteArray kInquiryHeader = QByteArrayLiteral("Content-Type: application/x-www-form-urlencoded");

// The result codes the server may send; any other number counts as 31.
bool isKnownServerCode(int code)
{
    // 1, 11 and everything from 20 up are left out, so a Result value can't pose as one of the
    // codes 23, 30, 31 or 40 that the check sets itself.
    return code == 0 || (code >= 2 && code <= 10) || (code >= 12 && code <= 19);
}

QByteArray tag(const QByteArray& text, const char* name)
{
    return GetXMLTagValueA(text, QByteArray(name));
}

int intOr(const QByteArray& value, int def)
{
    return platform::StrToIntDef(QString::fromLatin1(value.trimmed()), def);
}

// A decimal packed version: 32 bits, negative numbers taken as their
// unsigned form; 0 when not a number or out of that range.
std::uint32_t packedOr0(const QByteArray& value)
{
    // Parsed in 64 bits so that both readings of a 32-bit value fit before the range test. The
    // cast then wraps a negative number: -16777216 becomes 4278190080.
    std::int64_t v = 0;
    if (!platform::TryStrToInt64(QString::fromLatin1(value.trimmed()), v))
        return 0;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(v);
}

// False when a part of a dotted (or comma) version is a number above 255:
// it would not fit its byte of the packed form.
bool versionPartsFit(const QString& text)
{
    const QStringList tokens = text.split(text.contains(u',') ? u',' : u'.');
    for (qsizetype i = 0; i < tokens.size() && i < 4; ++i) {
        bool ok = false;
        const qulonglong part = tokens[i].trimmed().toULongLong(&ok);
        if (ok && part > 255)
            return false;
    }
    return true;
}

// The text a server path names, with "/" as its delimiter.
QString serverPath(const QString& text)
{
    QString s = text;
    s.replace(u'\\', u'/');
    return s;
}

QString withDelimiter(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString withoutDelimiter(const QString& folder)
{
    return folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

} // namespace

// ---------------------------------------------------------------------------
// TQMRUpdateFileCollection
// ---------------------------------------------------------------------------

TQMRUpdateFileCollection TQMRUpdateFileCollection::FromAnswer(const QByteArray& Answer)
{
    TQMRUpdateFileCollection files;
    static const QByteArray filesTag = QByteArrayLiteral("Files");
    static const QByteArray fileTag = QByteArrayLiteral("File");
    static const QByteArray nameTag = QByteArrayLiteral("Name");
    static const QByteArray revisionTag = QByteArrayLiteral("Use_Revision");
    static const QByteArray pathTag = QByteArrayLiteral("Path");
    static const QByteArray versionTag = QByteArrayLiteral("Version");
    QByteArray rest = GetXMLTagValueA(Answer, filesTag);
    // Each round reads one entry and then cuts the text behind it. An entry with nothing in it
    // ends the loop just as a missing one does, and those after it are not read.
    for (;;) {
        const QByteArray entry = GetXMLTagValueA(rest, fileTag);
        if (entry.isEmpty())
            break;
        TQMRUpdateFileInfo& info = files.Add();
        info.FileName = QString::fromUtf8(GetXMLTagValueA(entry, nameTag));
        info.UseRevision = intOr(GetXMLTagValueA(entry, revisionTag), 0) != 0;
        info.Path = QString::fromUtf8(GetXMLTagValueA(entry, pathTag));
        info.NewVersion = packedOr0(GetXMLTagValueA(entry, versionTag));
        rest = GetTextAfterTag(std::move(rest), fileTag);
    }
    return files;
}

// ---------------------------------------------------------------------------
// TQMRWebUpdate_V3
// ---------------------------------------------------------------------------

TQMRWebUpdate_V3::TQMRWebUpdate_V3(QObject* owner) : QObject(owner) {}

TQMRWebUpdate_V3::~TQMRWebUpdate_V3() = default;

// Empty stays empty, because Execute takes an empty folder as not configured; a delimiter added
// here would hide that.
void TQMRWebUpdate_V3::setAppPath(const QString& v)
{
    fAppPath = v.isEmpty() ? v : withDelimiter(v);
}

// Works on the raw bytes of the answer, since the conversion to QString would replace broken UTF-8
// and so hide it.
bool TQMRWebUpdate_V3::IsPlainFileName(const QByteArray& Name)
{
    if (Name.isEmpty() || Name.size() > 255 || Name == "." || Name == "..")
        return false;
    for (const char c : Name) {
        // Where char is signed, bytes from 0x80 up are negative and would fall under the 0x20
        // test; the unsigned form lets UTF-8 letters through.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == '"')
            return false;
    }
    // Stateless makes a sequence cut off at the end of the name an error instead of input waiting
    // for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(Name); // decoding happens on conversion
    (void)decoded;
    return !utf8.hasError();
}

bool TQMRWebUpdate_V3::IsValidSerialNumber(const QString& Serial)
{
    if (Serial.isEmpty())
        return false;
    // Compared by ASCII range, not by QChar's letter test, so accented letters fail and toLatin1
    // in Inquire loses nothing.
    for (const QChar c : Serial) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'-' || u == u'_' || u == u'.';
        if (!ok)
            return false;
    }
    return true;
}

QString TQMRWebUpdate_V3::DownloadTimeText(int SizeKB)
{
    // Counts 10 bits for a byte, so the connection moves 1000 KB a second: 51200 KB are 0.853
    // minutes, shown as "51 seconds", and 120000 KB are 2 minutes.
    const double minutes = static_cast<double>(SizeKB) * 10.0 / 600000.0;
    if (minutes < 1.0) {
        // Rounded half to even (the default rounding mode).
        const auto seconds = static_cast<long long>(std::nearbyint(minutes * 60.0));
        return QString::number(seconds) + QStringLiteral(" seconds");
    }
    return platform::FloatToStrFixed(minutes, 1, platform::FormatSettings::Display()) + QStringLiteral(" minutes");
}

QString TQMRWebUpdate_V3::UpdateQueryText(int SizeKB) const
{
    return QStringLiteral("There is an update available for ") + fApplication + QStringLiteral(". ") +
           QStringLiteral("It will take approximately ") + DownloadTimeText(SizeKB) +
           QStringLiteral(" to download with a 10 megabit connection.") +
           QStringLiteral("\n\nWhen do you want to install it?");
}

QString TQMRWebUpdate_V3::UpgradeQueryText(int SizeKB) const
{
    const QString time = SizeKB == 0 ? QStringLiteral("10 seconds") : DownloadTimeText(SizeKB);
    return QStringLiteral("There is a new version of ") + fApplication + QStringLiteral(" available. ") +
           QStringLiteral("It will take approximately ") + time +
           QStringLiteral(" to download with a 10 megabit connection.") +
           QStringLiteral("\n\nWhen do you want to install it?");
}

// With no handler set the text is dropped, and fResultCode still tells the outcome. The button the
// handler returns is ignored, as OK is the only one offered.
void TQMRWebUpdate_V3::ShowMessage(const QString& Text, TMsgDlgType Type, int HelpContext)
{
    if (!OnMessageEvent)
        return;
    int result = 0;
    OnMessageEvent(kCaption, Text, Type, {mbOK}, HelpContext, mbOK, result, this);
}

void TQMRWebUpdate_V3::Execute(bool NoDownload)
{
    (void)NoDownload; // the control never lets the component download
    fResultCode = 23;
    fAnswer.clear();
    // A hand-off belongs to the check that prepared it.
    fDownLoadURL.clear();
    fUpdateFile.clear();
    fDownLoadSize = 0;
    // Nothing to ask without the install folder, the product, a server and
    // an identifier that can go into the request as it stands.
    if (fAppPath.isEmpty() || fApplication.isEmpty() || fUpdateType != TQMRUpdateType::WWW ||
        fUpdateServer.isEmpty() || !IsValidSerialNumber(fSerialNumber)) {
        ShowMessage(QStringLiteral("Internal error. ") + fSupportContact, mtError);
        return;
    }

    int code = 0;
    const int transport = Inquire();
    if (transport != 0) {
        fResultCode = transport;
        ShowMessage(QStringLiteral("Internet error (") + QString::number(transport) + QStringLiteral(")\n") +
                        fSupportContact,
                    mtError);
        return;
    }
    code = fResultCode;

    // Only an answer that may lead to an install needs the installed files.
    bool older = false;
    if (code < 20) {
        fResultCode = code;
        // False also means that nothing is older, so an unreadable file is told by fResultCode 40.
        // With an older file the codes 12 to 19 drop by ten: 13 becomes 3 and leads to the update,
        // while without one it stays 13 and leads to the upgrade. 10 is not shifted.
        older = AnyFileOlder();
        if (fResultCode == 40)
            code = 40;
        else if (older && code > 10)
            code -= 10;
    }
    // Below 10 there is no upgrade to fall back on, so without an older file the check ends with
    // 30 and no message. 5 and 7 end the same way even with an older file, also when they came
    // from 15 and 17.
    if ((!older || code == 5 || code == 7) && code < 10) {
        fResultCode = 30;
        fAnswer.clear();
        return;
    }

    fResultCode = code;
    // The return value of Offer replaces the code in both kinds of offer. An upgrade without a
    // file name shows only a message and keeps its code; 31 and 40 reach the default branch.
    switch (code) {
    case 0:
    case 3:
    case 4:
    case 6:
        fResultCode = Offer(false);
        break;
    case 10:
    case 13:
    case 14:
    case 16:
        if (fMajorUpdateFileName.isEmpty())
            ShowMessage(QStringLiteral("There is a new version of ") + fApplication + QStringLiteral(" available. ") +
                            QStringLiteral("\n\n") + fSupportContact,
                        mtConfirmation, fHelpContext);
        else
            fResultCode = Offer(true);
        break;
    case 30:
        break;
    default:
        ShowMessage(QStringLiteral("Unknown result code (") + QString::number(code) + QStringLiteral(")") +
                        fSupportContact,
                    mtError);
        break;
    }
    fAnswer.clear();
}

// Returns 0 when the post itself worked, even if the server answered with a failure; the server's
// own code is left in fResultCode for Execute to pick up.
int TQMRWebUpdate_V3::Inquire()
{
    platform::TQMRHTTPGet http;
    http.setUserName(fUserName.toUtf8());
    http.setPassword(fPassword.toUtf8());
    http.setHeader(kInquiryHeader);
    http.setServer(fUpdateServer.toUtf8());
    const QByteArray serial = fSerialNumber.toLatin1();
    http.setAgent("Update Check (" + serial + ")");
    http.setAction(kInquiryPath);
    http.setData("update_inquiry=<UpdateInquire>\r\n\t<SerialNumber>" + serial + "</SerialNumber>\r\n</UpdateInquire>\r\n");
    http.setCAFile(fCAFile);
    http.setConnectTimeoutMs(fConnectTimeoutMs);
    http.setPostTimeoutMs(fPostTimeoutMs);
    const int rc = http.Post();
    if (rc != 0) {
        qCWarning(lcUpdate) << "the update inquiry failed with" << rc;
        return rc;
    }
    fAnswer = http.PostResult();

    const QByteArray result = tag(fAnswer, "Result").trimmed();
    if (result != "Fail") {
        int code = 0;
        if (!platform::TryStrToInt(QString::fromLatin1(result), code) || !isKnownServerCode(code))
            code = 31;
        fResultCode = code;
        const QByteArray major = tag(fAnswer, "MajorUpdFileName");
        const QByteArray update = tag(fAnswer, "UpdFileName");
        fMajorUpdateFileName = QString::fromUtf8(major);
        fUpgradeFileSize = intOr(tag(fAnswer, "UpgradeFileSize"), -1);
        fUpdateFileName = QString::fromUtf8(update);
        fUpdateFileSize = intOr(tag(fAnswer, "UpdFileSize"), -1);
        fMajorNamePlain = IsPlainFileName(major);
        fUpdateNamePlain = IsPlainFileName(update);
    } else {
        int code = 0;
        // A negative code would read as the user's answer to the query.
        if (!platform::TryStrToInt(QString::fromLatin1(tag(fAnswer, "Code").trimmed()), code) || code < 0)
            code = 31;
        fResultCode = code;
        // A failed answer may carry a code that leads to an offer. With the names empty and the
        // flags false, Offer turns it down, or Execute shows just the upgrade message.
        fMajorUpdateFileName.clear();
        fUpdateFileName.clear();
        fUpgradeFileSize = -1;
        fUpdateFileSize = -1;
        fMajorNamePlain = false;
        fUpdateNamePlain = false;
    }
    return 0;
}

bool TQMRWebUpdate_V3::ReadInstalledVersion(const TQMRUpdateFileInfo& Info, std::uint32_t& Version)
{
    // A fresh reader for every file: nothing carries over from the last one.
    TQMRGetVersionInfo reader;
    reader.OnGetRevisionNumber = OnGetRevisionNumber;
    QString text;
    if (Info.UseRevision) {
        text = reader.RevisionNumber();
    } else {
        const QString path = serverPath(Info.Path);
        // Both known roots are five characters long, so "{app}\lib" splits into "{app}" and "/lib"
        // once the slashes are turned. Another root counts as unreadable.
        const QString root = path.left(5);
        QString folder;
        if (root == QStringLiteral("{app}"))
            folder = fAppPath;
        else if (root == QStringLiteral("{sys}"))
            folder = platform::KnownFolderPath(platform::KnownFolder::System);
        else
            return false;
        // The folder's own delimiter goes first because the rest of the path brings one:
        // "/opt/pq/" and "/lib" give "/opt/pq/lib/". With nothing after the root the delimiter is
        // put back.
        folder = withDelimiter(withoutDelimiter(folder) + path.mid(5).left(255));
        reader.setFileName(folder + serverPath(Info.FileName));
        try {
            reader.Execute();
        } catch (const std::exception& e) {
            qCWarning(lcUpdate) << "the version of" << reader.FileName() << "cannot be read:" << e.what();
            return false;
        }
        text = reader.FileVerNum();
    }
    // A part above 255 can't be packed, and comparing a wrong number could offer or hide an
    // update, so the file counts as unreadable.
    if (!versionPartsFit(text))
        return false;
    Version = TQMRGetVersionInfo::StringToVersion(text);
    return true;
}

// Stops at the first older file, so an unreadable one after it doesn't matter, while one before it
// ends the comparison. Equal versions are not older, an entry without a usable version is 0 and
// never triggers an update, and an empty list answers false.
bool TQMRWebUpdate_V3::AnyFileOlder()
{
    TQMRUpdateFileCollection files = TQMRUpdateFileCollection::FromAnswer(fAnswer);
    for (int i = 0; i < files.Count(); ++i) {
        TQMRUpdateFileInfo& info = files.Items(i);
        if (!ReadInstalledVersion(info, info.CurrentVersion)) {
            fResultCode = 40;
            return false;
        }
        if (info.NewVersion > info.CurrentVersion)
            return true;
    }
    return false;
}

int TQMRWebUpdate_V3::Offer(bool Upgrade)
{
    const QString name = Upgrade ? fMajorUpdateFileName : fUpdateFileName;
    // Refused before the user is asked, because the name goes into both the local path and the
    // download path below.
    if (!(Upgrade ? fMajorNamePlain : fUpdateNamePlain)) {
        ShowMessage(QStringLiteral("Unknown result code (31)") + fSupportContact, mtError);
        return 31;
    }
    const int size = Upgrade ? fUpgradeFileSize : fUpdateFileSize;
    const TUpdateQueryRequest request{Upgrade ? UpgradeQueryText(size) : UpdateQueryText(size),
                                      fINIFile,
                                      fHelpContext,
                                      fHelpFile,
                                      fAppColor,
                                      fFont,
                                      fFormStyler};
    int answer = UpdateQueryFunction()(request);
    if (answer != kUpdateNow && answer != kUpdateNextTime)
        answer = kUpdateWhenWorkbookCloses;

    // The hand-off, whatever the answer: an old installer of the same name
    // goes (a link or folder of that name is left alone).
    fUpdateFile = withDelimiter(platform::KnownFolderPath(platform::KnownFolder::Temp)) + name;
    const QFileInfo old(fUpdateFile);
    // QFileInfo's isFile follows links, so the link test is needed as well. A failed delete is
    // only logged; the hand-off is still prepared.
    if (old.isFile() && !old.isSymLink() && !QFile::remove(fUpdateFile))
        qCWarning(lcUpdate) << "the old installer" << fUpdateFile << "cannot be deleted";
    fDownLoadURL = (Upgrade ? QStringLiteral("/downloads/") : QStringLiteral("/updates/")) + name;
    fDownLoadSize = size;
    return answer;
}

// ---------------------------------------------------------------------------
// Settings and the updater's arguments
// ---------------------------------------------------------------------------

const QString DefaultSupportContact =
    QStringLiteral("Please contact your system administrator or the product's support for help. ");

// Without the file only SupportContact is filled in, and an empty server passed on to the
// component makes Execute stop with 23. Server, serial number and CA file are trimmed here; the
// account values are taken as read.
TUpdateSettings ReadUpdateSettings()
{
    TUpdateSettings s;
    const QString file =
        platform::MachineFolderPath(platform::KnownFolder::CommonAppData) + host_control::SettingsFileTail;
    s.SupportContact = DefaultSupportContact;
    if (!QFileInfo(file).isFile())
        return s;
    const platform::IniFile ini(file);
    const QString section = QStringLiteral("Update");
    s.UpdateServer = ini.ReadString(section, QStringLiteral("Update Server"), QString()).trimmed();
    s.AccountName = ini.ReadString(section, QStringLiteral("Update Account Name"), QString());
    s.AccountPassword = ini.ReadString(section, QStringLiteral("Update Account Password"), QString());
    s.SerialNumber = ini.ReadString(section, QStringLiteral("Serial Number"), QString()).trimmed();
    s.SupportContact = ini.ReadString(section, QStringLiteral("Support Contact"), DefaultSupportContact);
    // The sentence ends in a blank: messages go on right after it. (The
    // settings file keeps no trailing blank of a value.)
    if (!s.SupportContact.isEmpty() && !s.SupportContact.endsWith(u' '))
        s.SupportContact += u' ';
    s.CAFile = ini.ReadString(section, QStringLiteral("CA File"), QString()).trimmed();
    return s;
}

QStringList UpdaterArguments(const QString& DownLoadURL, const QString& UpdateFile, int DownLoadSize, int Theme)
{
    return {DownLoadURL,          UpdateFile,           QString::number(DownLoadSize), QString::number(Theme),
            QStringLiteral("XlMain"), host_control::ProductName, QStringLiteral("Excel")};
}

// Nothing inside an argument is escaped, so a double quote in one would make the text ambiguous to
// split again.
QString UpdaterCommandLine(const QStringList& Arguments)
{
    QStringList quoted;
    for (const QString& a : Arguments)
        quoted.append(u'"' + a + u'"');
    return quoted.join(u' ');
}
