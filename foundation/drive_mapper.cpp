#include "foundation/drive_mapper.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <unistd.h>

using platform::StringList;

namespace {

bool isDelimiter(QChar c)
{
    return c == u'\\' || c == u'/';
}

// The parts of a UNC name after its leading "\\" ("\\srv\plans\a" gives
// srv, plans, a); empty when the text does not start with two delimiters.
QStringList uncParts(const QString& unc)
{
    if (unc.size() < 2 || !isDelimiter(unc[0]) || !isDelimiter(unc[1]))
        return {};
    QString rest = unc.mid(2);
    rest.replace(u'/', u'\\');
    return rest.split(u'\\', Qt::SkipEmptyParts);
}

// A remote name that can match: a server and a share at least. An empty
// remote name (a drive that is not a network drive) would otherwise be a
// parent of every folder.
bool isShareName(const QString& remote)
{
    return uncParts(remote).size() >= 2;
}

// The form two UNC folders are compared in: lower case, "\" only, one
// trailing "\".
QString comparable(const QString& path)
{
    QString p = path.toLower();
    p.replace(u'/', u'\\');
    if (!p.endsWith(u'\\'))
        p += u'\\';
    return p;
}

// When `remote` names a parent of (or the same folder as) `path`, the parts
// of `path` below it with "." and ".." resolved inside the share, as the
// network redirector resolves them: nothing leads above the share's root.
bool restBelow(const QString& remote, const QString& path, QStringList& rest)
{
    const QStringList r = uncParts(remote);
    const QStringList p = uncParts(path);
    if (r.size() < 2 || p.size() < r.size())
        return false;
    for (qsizetype i = 0; i < r.size(); ++i)
        if (r[i].compare(p[i], Qt::CaseInsensitive) != 0)
            return false;
    rest.clear();
    for (qsizetype i = r.size(); i < p.size(); ++i) {
        if (p[i] == QLatin1String("."))
            continue;
        if (p[i] == QLatin1String("..")) {
            if (!rest.isEmpty())
                rest.removeLast();
            continue;
        }
        rest.append(p[i]);
    }
    return true;
}

QString withoutTrailingSlash(const QString& folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// A local folder followed by the parts below it.
QString localFolder(const QString& base, const QStringList& rest, bool trailingSlash)
{
    QString out = withoutTrailingSlash(base);
    if (out == QLatin1String("/"))
        out.clear();
    for (const QString& part : rest)
        out += u'/' + part;
    if (trailingSlash || out.isEmpty())
        out += u'/';
    return out;
}

// Undoes the octal escapes of a mount table field ("\040" is a space).
QString unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>(((a - '0') << 6) | ((b - '0') << 3) | (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

QString defaultGvfsFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    return runtime + QStringLiteral("/gvfs");
}

} // namespace

// ---- mount table -------------------------------------------------------------

TQMRSystemMountTable::TQMRSystemMountTable()
    : TQMRSystemMountTable(QStringLiteral("/proc/self/mounts"), defaultGvfsFolder())
{
}

TQMRSystemMountTable::TQMRSystemMountTable(QString mountsFile, QString gvfsFolder)
    : fMountsFile(std::move(mountsFile)), fGvfsFolder(std::move(gvfsFolder))
{
}

std::vector<TQMRShareMount> TQMRSystemMountTable::ParseMountTable(const QByteArray& text)
{
    std::vector<TQMRShareMount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray type = fields[2];
        if (type != "cifs" && type != "smb3" && type != "smbfs")
            continue;
        QString remote = unescapeMountField(fields[0]);
        remote.replace(u'/', u'\\');
        mounts.push_back({remote, unescapeMountField(fields[1])});
    }
    return mounts;
}

QString TQMRSystemMountTable::GvfsRemoteName(const QString& folderName)
{
    static const QLatin1String prefix("smb-share:");
    if (!folderName.startsWith(prefix))
        return {};
    QString server, share;
    for (const QString& pair : folderName.mid(prefix.size()).split(u',')) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = pair.left(eq);
        const QString value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
        if (key == QLatin1String("server"))
            server = value;
        else if (key == QLatin1String("share"))
            share = value;
    }
    if (server.isEmpty() || share.isEmpty())
        return {};
    return QStringLiteral("\\\\") + server + u'\\' + share;
}

std::vector<TQMRShareMount> TQMRSystemMountTable::Mounts() const
{
    std::vector<TQMRShareMount> mounts;
    QFile f(fMountsFile);
    if (f.open(QIODevice::ReadOnly))
        mounts = ParseMountTable(f.readAll());
    const QDir gvfs(fGvfsFolder);
    if (!fGvfsFolder.isEmpty() && gvfs.exists()) {
        for (const QString& name : gvfs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString remote = GvfsRemoteName(name);
            if (!remote.isEmpty())
                mounts.push_back({remote, gvfs.filePath(name)});
        }
    }
    return mounts;
}

// ---- mapper --------------------------------------------------------------------

TQMRDriveMapper::TQMRDriveMapper() : TQMRDriveMapper(std::make_unique<TQMRSystemMountTable>()) {}

TQMRDriveMapper::TQMRDriveMapper(std::unique_ptr<TQMRMountTable> MountTable) : fMountTable(std::move(MountTable))
{
    if (!fMountTable)
        fMountTable = std::make_unique<TQMRSystemMountTable>();
}

TQMRDriveMapper::~TQMRDriveMapper()
{
    UnMapAll();
}

QString TQMRDriveMapper::MapDrive(const QString& thePath)
{
    const QString p = comparable(thePath);

    // A translation made before.
    for (const TQMRMap& m : fMapCollection)
        if (comparable(m.fPath) == p)
            return m.fDrive;

    // A share mounted on this machine that holds the folder.
    QStringList rest;
    for (const TQMRShareMount& mount : fMountTable->Mounts())
        if (isShareName(mount.RemoteName) && !mount.MountPoint.isEmpty()
            && restBelow(mount.RemoteName, thePath, rest))
            return localFolder(mount.MountPoint, rest, true);

    // A share the owner configured: remembered like a connection of our own.
    for (int i = 0; i < fConfiguredShares.Count(); ++i) {
        const QString remote = fConfiguredShares.Names(i);
        const QString folder = fConfiguredShares.ValueFromIndex(i);
        if (isShareName(remote) && !folder.isEmpty() && restBelow(remote, thePath, rest)) {
            const QString drive = localFolder(folder, rest, false);
            fMapCollection.push_back({drive, thePath});
            return drive;
        }
    }

    if (!FSuppressErrors && OnMessageEvent)
        QMRRaiseMessageEvent(OnMessageEvent, QStringLiteral("Map Drive Error"),
                             QStringLiteral("Error %1 mapping drive to \"%2\"").arg(ERROR_BAD_NET_NAME).arg(thePath),
                             mtError, TMsgDlgButtons{mbOK}, 0, mbClose, this);
    return {};
}

void TQMRDriveMapper::UnMapDrive(const QString& theDrive)
{
    const QString drive = withoutTrailingSlash(theDrive);
    for (auto it = fMapCollection.begin(); it != fMapCollection.end(); ++it) {
        const QString mapped = withoutTrailingSlash(it->fDrive);
        if (drive == mapped || drive.startsWith(mapped == QLatin1String("/") ? mapped : mapped + u'/')) {
            fMapCollection.erase(it);
            return;
        }
    }
}

void TQMRDriveMapper::UnMapAll()
{
    fMapCollection.clear();
}

void TQMRDriveMapper::GetDriveConnections(StringList& List) const
{
    List.Clear();
    for (const TQMRShareMount& mount : fMountTable->Mounts())
        if (isShareName(mount.RemoteName) && !mount.MountPoint.isEmpty())
            List.Add(mount.RemoteName + u'=' + mount.MountPoint);
}
