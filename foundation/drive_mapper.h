#pragma once
// TQMRDriveMapper: turns a network (UNC) folder taken from a workbook,
// "\\server\share\rest", into a local folder the system can open.
//
// This system has no drive letters. A UNC folder is translated onto a share
// that is already mounted on this machine (the mount table: cifs/smb mounts
// and the desktop's gvfs mounts) or onto a share the owner configured
// (ConfiguredShares). The mapper never connects to a host named by a
// document: a folder on a share that is neither mounted nor configured gives
// the empty text and the "Map Drive Error" message.
//
// MapDrive, in order:
// 1. a translation the mapper remembered earlier for the same folder
//    (compared ignoring case, "\" and "/" alike, with or without a trailing
//    delimiter) gives that local folder again;
// 2. a mounted share whose remote name is a parent of the folder gives its
//    mount point followed by the rest of the folder, with "/" and a trailing
//    "/" ("\\srv\plans\Job 12" on /mnt/plans gives "/mnt/plans/Job 12/");
// 3. a configured share whose remote name is a parent of the folder gives its
//    local folder followed by the rest (no trailing "/"); the translation is
//    remembered until UnMapDrive or UnMapAll.
// The rest keeps its case; "." and ".." in it never lead above the share.
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// A network share mounted on this machine.
struct TQMRShareMount {
    QString RemoteName; // "\\server\share" (or a folder of it)
    QString MountPoint; // the local folder it is mounted on
};

// Where the mapper learns which shares are mounted.
class TQMRMountTable {
public:
    virtual ~TQMRMountTable() = default;
    virtual std::vector<TQMRShareMount> Mounts() const = 0;
};

// The mounts of this machine: the cifs, smb3 and smbfs entries of the
// kernel's mount table, then the gvfs "smb-share:" mounts of the desktop.
class TQMRSystemMountTable : public TQMRMountTable {
public:
    // /proc/self/mounts and $XDG_RUNTIME_DIR/gvfs (/run/user/<uid>/gvfs).
    TQMRSystemMountTable();
    TQMRSystemMountTable(QString mountsFile, QString gvfsFolder);
    std::vector<TQMRShareMount> Mounts() const override;

    // The share mounts of a mount table text ("source target type options
    // dump pass" lines, with octal escapes such as "\040").
    static std::vector<TQMRShareMount> ParseMountTable(const QByteArray& text);
    // The remote name of a gvfs mount folder name such as
    // "smb-share:server=srv,share=plans,user=bob"; "" for other mounts.
    static QString GvfsRemoteName(const QString& folderName);

private:
    QString fMountsFile;
    QString fGvfsFolder;
};

// One translation the mapper made and remembers.
struct TQMRMap {
    QString fDrive; // the local folder it reported
    QString fPath;  // the UNC folder as given
};
using TQMRMapCollection = std::vector<TQMRMap>;

class TQMRDriveMapper : public TObject {
public:
    // The error reported when a folder lies on no mounted or configured
    // share (the Windows code for an unknown network name).
    static constexpr int ERROR_BAD_NET_NAME = 67;

    // On the mount table of this machine.
    TQMRDriveMapper();
    explicit TQMRDriveMapper(std::unique_ptr<TQMRMountTable> MountTable);
    ~TQMRDriveMapper() override;
    TQMRDriveMapper(const TQMRDriveMapper&) = delete;
    TQMRDriveMapper& operator=(const TQMRDriveMapper&) = delete;

    // The local folder for thePath, or "" when it lies on no known share.
    QString MapDrive(const QString& thePath);
    // Forgets the first remembered translation whose local folder is
    // theDrive or a parent of it (compared with case); unknown folders do
    // nothing. Nothing is unmounted: the mapper mounts nothing.
    void UnMapDrive(const QString& theDrive);
    // Forgets every remembered translation.
    void UnMapAll();
    // Clears the list and adds one line "remote name=mount point" for every
    // mounted share, in the mount table's order.
    void GetDriveConnections(platform::StringList& List) const;

    // Shares this machine reaches under a local folder without a mount the
    // mapper can see: lines "\\server\share=/local/folder", set by the owner
    // (from its settings), never from a document.
    platform::StringList& ConfiguredShares() { return fConfiguredShares; }
    const platform::StringList& ConfiguredShares() const { return fConfiguredShares; }

    const TQMRMapCollection& MapCollection() const { return fMapCollection; }

    bool SuppressErrors() const { return FSuppressErrors; }
    void setSuppressErrors(bool Value) { FSuppressErrors = Value; }

    // Raised with ("Map Drive Error", "Error 67 mapping drive to "<path>"",
    // mtError, [mbOK], 0, no default button) when a folder cannot be mapped,
    // unless SuppressErrors is set.
    TQMRMessageDialogEvent OnMessageEvent;

private:
    std::unique_ptr<TQMRMountTable> fMountTable;
    TQMRMapCollection fMapCollection;
    platform::StringList fConfiguredShares;
    bool FSuppressErrors = false;
};
