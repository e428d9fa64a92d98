/*
 * Builds the download address from the first updater argument and decides whether that address and
 * the local file name may be used. Building does no checking: a malformed argument still gives a
 * string, which has to pass the server check before a download. The server setting and the address
 * are both reduced to one normal form of host and port, so they can be compared as plain strings.
 */
#include "updater/update_address.h"

#include <QRegularExpression>

namespace {

// "host:port" in lower case with the port always given; empty when malformed.
QString normalAuthority(const QString& authority)
{
    // The pattern has no place for "@", so a user part fails here. A host name must begin and end
    // with a letter or digit.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch m = form.match(authority);
    if (!m.hasMatch())
        return {};
    const QString port = m.captured(2).isEmpty() ? QStringLiteral("443") : m.captured(2);
    const int n = port.toInt();
    if (n < 1 || n > 65535)
        return {};
    // Going through the number drops leading zeros: "Example.com:0443" and "example.com" both give
    // "example.com:443".
    return m.captured(1).toLower() + u':' + QString::number(n);
}

} // namespace

QString UpdateDownloadURL(const QString& argument, const QByteArray& updateServer)
{
    QString url;
    const qsizetype slashes = argument.indexOf(QStringLiteral("//"));
    if (slashes >= 0)
        url = QStringLiteral("https://") + argument.mid(slashes + 2).left(4096);
    else if (argument.contains(QStringLiteral("www")))
        url = QStringLiteral("https://") + argument;
    else
        url = QStringLiteral("https://") + QString::fromUtf8(updateServer)
              + (argument.startsWith(u'/') ? argument : u'/' + argument);
    // An installer name may hold blanks (the update check accepts them); an
    // address cannot, so they travel as "%20". A blank in the host part
    // still makes the address fail the server check.
    return url.replace(u' ', QStringLiteral("%20"));
}

bool IsValidUpdateServer(const QByteArray& updateServer)
{
    return !normalAuthority(QString::fromUtf8(updateServer)).isEmpty();
}

bool IsUpdateServerAddress(const QString& url, const QByteArray& updateServer)
{
    const QString server = normalAuthority(QString::fromUtf8(updateServer));
    if (server.isEmpty() || !url.startsWith(QStringLiteral("https://")))
        return false;
    for (QChar c : url) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    }
    const QString rest = url.mid(8);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?#\\\\]")));
    if (end < 0 || rest[end] != u'/' || end + 1 >= rest.size())
        return false;
    return normalAuthority(rest.left(end)) == server;
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.toUtf8().size() > 255)
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
