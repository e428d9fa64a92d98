/*
 * Reads the version strings of a file and of the module this code runs in, and converts between
 * dotted text and a packed 32-bit version. Execute works on the file name set before it and keeps
 * both strings for the getters, while the two conversions are static and touch no object state.
 * RevisionNumber opens no file but passes the question to the installed handler.
 */
#include "host_control/get_ver.h"

#include "platform/os/version_note.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The token's decimal value after leading blanks; 0 when the rest is not a
// number of 32 bits.
std::uint32_t tokenNumber(const QString& token)
{
    qsizetype i = 0;
    while (i < token.size() && token[i] == u' ')
        ++i;
    if (i == token.size())
        return 0;
    std::uint64_t v = 0;
    for (; i < token.size(); ++i) {
        const char16_t c = token[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + (c - u'0');
        // Tested after each digit, so the next multiplication by ten cannot overflow 64 bits.
        if (v > 0xffffffffu)
            return 0;
    }
    return static_cast<std::uint32_t>(v);
}

} // namespace

TQMRGetVersionInfo::TQMRGetVersionInfo(QObject* owner) : QObject(owner) {}

void TQMRGetVersionInfo::Execute()
{
    const QFileInfo info(fFileName);
    if (fFileName.isEmpty() || !info.exists())
        throw eGetVerException(QStringLiteral("File does not exist: ") + fFileName);
    const auto note = platform::ReadVersionNote(fFileName);
    if (!note)
        return;
    fFileVerNum = note->FileVersion;
    fProdVerNum = note->ProductVersion;
}

QString TQMRGetVersionInfo::InstanceVerNum() const
{
    // Its address lies in the module this code is linked into, which lets ModuleFileName name that
    // module.
    static const int anchor = 0;
    const auto note = platform::ReadVersionNote(platform::ModuleFileName(&anchor));
    return note ? note->FileVersion : QString();
}

QString TQMRGetVersionInfo::RevisionNumber()
{
    QString revision;
    if (OnGetRevisionNumber)
        OnGetRevisionNumber(fFileName, revision, this);
    return revision;
}

std::uint32_t TQMRGetVersionInfo::StringToVersion(const QString& theVersion)
{
    const QChar separator = theVersion.contains(u',') ? u',' : u'.';
    const QStringList tokens = theVersion.split(separator);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const QString token = i < tokens.size() ? tokens[i] : QString();
        value = value * 256u + tokenNumber(token);
    }
    return value;
}

QString TQMRGetVersionInfo::VersionAsString(std::uint32_t Version)
{
    QString text = QString::number(Version & 0xff);
    for (int i = 0; i < 3; ++i) {
        Version >>= 8;
        text = QString::number(Version & 0xff) + u'.' + text;
    }
    return text;
}
