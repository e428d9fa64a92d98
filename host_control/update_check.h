#pragma once
// The update check: asks the update server whether an update (a newer build
// of the installed files) or an upgrade (a new version) exists, compares the
// installed files' versions with the server's list, asks the user when to
// install, and prepares the hand-off to the updater program.
//
// TQMRWebUpdate_V3::Execute runs one check and never downloads or starts
// anything itself; the interface form starts the updater with the prepared
// arguments (UpdaterArguments). Every message goes through OnMessageEvent.
//
// The inquiry is a POST over verified HTTPS to UpdateServer +
// "/registrations/update_inquiry.php"; the account is the connection's user
// and never logged. The answer is read by tag search (GetXMLTagValueA), not
// parsed as XML:
//   <Result>3</Result><UpdFileName>pq-7.0.2.run</UpdFileName><UpdFileSize>51200</UpdFileSize>
//   <Files><File><Name>libPlanquillXL.so</Name><Path>{app}</Path><Version>117506050</Version></File></Files>
//
// Result codes (ResultCode): -1 install now, -2 when the workbook closes,
// -3 next time; 10/13/14/16 an upgrade without an installer name; 23 the
// check could not start (settings); 30 nothing newer; 31 an answer that
// cannot be used (unknown result, hostile installer name); 40 an installed
// file of the list could not be read; any other code a failed inquiry
// (an HTTP status or a network code of platform/net/wininet_codes.h).
//
// Safety: the server's answer never chooses a path or a command. Installer
// names must be plain file names; the serial number is limited to letters,
// digits, "-", "_" and "." because it goes unescaped into the request.
#include "foundation/base_dialog.h"
#include "host_control/get_ver.h"
#include "host_control/update_query.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One file of the server's list.
struct TQMRUpdateFileInfo {
    QString FileName;
    QString Path;
    std::uint32_t CurrentVersion = 0; // the installed file's packed version
    std::uint32_t NewVersion = 0;     // the packed version the server offers
    bool UseRevision = false;         // the installed version comes from OnGetRevisionNumber
};

// The server's file list, built for one comparison.
class TQMRUpdateFileCollection {
public:
    int Count() const { return static_cast<int>(fItems.size()); }
    TQMRUpdateFileInfo& Items(int Index) { return fItems.at(static_cast<size_t>(Index)); }
    const TQMRUpdateFileInfo& Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
    TQMRUpdateFileInfo& Add() { return fItems.emplace_back(); }
    void Clear() { fItems.clear(); }

    // The <File> entries of the answer's <Files> value, in order: after each
    // entry the search goes on behind its closing tag (linear in the text).
    // Use_Revision and Version count 0 when not a number.
    static TQMRUpdateFileCollection FromAnswer(const QByteArray& Answer);

private:
    std::vector<TQMRUpdateFileInfo> fItems;
};

enum class TQMRUpdateType { WWW, LocalFile };

class TQMRWebUpdate_V3 : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TQMRWebUpdate_V3(QObject* owner = nullptr);
    ~TQMRWebUpdate_V3() override;

    QString Application() const { return fApplication; }
    void setApplication(const QString& v) { fApplication = v; }
    // The install folder, kept with a trailing delimiter.
    QString AppPath() const { return fAppPath; }
    void setAppPath(const QString& v);
    TQMRUpdateType UpdateType() const { return fUpdateType; }
    void setUpdateType(TQMRUpdateType t) { fUpdateType = t; }
    QString UpdateServer() const { return fUpdateServer; }
    void setUpdateServer(const QString& v) { fUpdateServer = v; }
    QString UserName() const { return fUserName; }
    void setUserName(const QString& v) { fUserName = v; }
    QString Password() const { return fPassword; }
    void setPassword(const QString& v) { fPassword = v; }
    QString SerialNumber() const { return fSerialNumber; }
    void setSerialNumber(const QString& v) { fSerialNumber = v; }
    QString SupportContact() const { return fSupportContact; }
    void setSupportContact(const QString& v) { fSupportContact = v; }
    // Authorities the server's certificate must chain to (empty: the system's).
    QString CAFile() const { return fCAFile; }
    void setCAFile(const QString& v) { fCAFile = v; }
    // Time limits of the inquiry in milliseconds (connect 10 s, whole 30 s).
    int ConnectTimeoutMs() const { return fConnectTimeoutMs; }
    void setConnectTimeoutMs(int v) { fConnectTimeoutMs = v; }
    int PostTimeoutMs() const { return fPostTimeoutMs; }
    void setPostTimeoutMs(int v) { fPostTimeoutMs = v; }
    // The day filter; -1 (the default) switches it off.
    int Modulus() const { return fModulus; }
    void setModulus(int v) { fModulus = v; }
    int Remainder() const { return fRemainder; }
    void setRemainder(int v) { fRemainder = v; }

    int ResultCode() const { return fResultCode; }
    QString UpdateFileName() const { return fUpdateFileName; }
    int UpdateFileSize() const { return fUpdateFileSize; }
    QString MajorUpdateFileName() const { return fMajorUpdateFileName; }
    int UpgradeFileSize() const { return fUpgradeFileSize; }
    // The prepared hand-off: the installer's path on the server, the full
    // local file name (in the temporary folder) and its size in KB.
    QString DownLoadURL() const { return fDownLoadURL; }
    QString UpdateFile() const { return fUpdateFile; }
    int DownLoadSize() const { return fDownLoadSize; }

    // Handed to the query dialog.
    int HelpContext() const { return fHelpContext; }
    void setHelpContext(int v) { fHelpContext = v; }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& v) { fHelpFile = v; }
    QString INIFile() const { return fINIFile; }
    void setINIFile(const QString& v) { fINIFile = v; }
    TColor AppColor() const { return fAppColor; }
    void setAppColor(TColor c) { fAppColor = c; }
    const TFont* Font() const { return fFont; }
    void setFont(const TFont* f) { fFont = f; }
    TAdvFormStyler* FormStyler() const { return fFormStyler; }
    void setFormStyler(TAdvFormStyler* s) { fFormStyler = s; }

    TQMRMessageDialogEvent OnMessageEvent;
    TGetRevisionNumberEvent OnGetRevisionNumber;

    // Runs one check (see above). Only NoDownload true is supported: the
    // component never downloads or starts anything.
    void Execute(bool NoDownload = true);

    // The query texts and the download time at 10 megabit per second: below
    // a minute in whole seconds (halves to even), else minutes with one
    // decimal in the user's number format.
    static QString DownloadTimeText(int SizeKB);
    QString UpdateQueryText(int SizeKB) const;
    QString UpgradeQueryText(int SizeKB) const;

    // True for an installer name the hand-off accepts: a plain file name
    // (not empty, not "." or "..", no "/" or "\", no control character or
    // double quote, valid UTF-8, at most 255 bytes).
    static bool IsPlainFileName(const QByteArray& Name);
    // True for a serial number of letters, digits, "-", "_" and "." only.
    static bool IsValidSerialNumber(const QString& Serial);

private:
    int Inquire();
    // True when an installed file of the list is older than offered; sets
    // fResultCode 40 (and answers false) when one cannot be read.
    bool AnyFileOlder();
    bool ReadInstalledVersion(const TQMRUpdateFileInfo& Info, std::uint32_t& Version);
    int Offer(bool Upgrade);
    void ShowMessage(const QString& Text, TMsgDlgType Type, int HelpContext = 0);

    QString fApplication, fAppPath, fUpdateServer, fUserName, fPassword, fSerialNumber;
    QString fSupportContact, fCAFile;
    TQMRUpdateType fUpdateType = TQMRUpdateType::WWW;
    int fConnectTimeoutMs = 10000;
    int fPostTimeoutMs = 30000;
    int fModulus = -1;
    int fRemainder = 0;
    int fResultCode = 0;
    QString fUpdateFileName;
    int fUpdateFileSize = -1;
    QString fMajorUpdateFileName;
    int fUpgradeFileSize = -1;
    QString fDownLoadURL, fUpdateFile;
    int fDownLoadSize = 0;
    int fHelpContext = 0;
    QString fHelpFile, fINIFile;
    TColor fAppColor = 0;
    const TFont* fFont = nullptr;
    TAdvFormStyler* fFormStyler = nullptr;
    QByteArray fAnswer;
    // The installer names of the answer are plain file names.
    bool fUpdateNamePlain = false;
    bool fMajorNamePlain = false;
};

// The settings of the check from the machine-wide settings file, section
// "Update" (read at its machine location only).
struct TUpdateSettings {
    QString UpdateServer;   // "Update Server": host, optionally ":port"; empty: none
    QString AccountName;    // "Update Account Name"
    QString AccountPassword; // "Update Account Password"
    QString SerialNumber;   // "Serial Number"
    QString SupportContact; // "Support Contact", DefaultSupportContact when missing
    QString CAFile;         // "CA File"
};
extern const QString DefaultSupportContact;
TUpdateSettings ReadUpdateSettings();

// The updater's seven arguments: download path, local file, size in KB,
// theme number, "XlMain", "Planquill XL", "Excel".
QStringList UpdaterArguments(const QString& DownLoadURL, const QString& UpdateFile, int DownLoadSize, int Theme);
// The arguments as one text, each in double quotes, separated by blanks
// (for logs; the updater is started with the vector).
QString UpdaterCommandLine(const QStringList& Arguments);
