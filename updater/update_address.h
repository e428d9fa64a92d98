#pragma once
// The updater's rules for its download address and local file name.
//
// Address (argument 1):
//   with "//"          "https://" + the text after the first "//" (at most 4096 characters)
//   with "www", no "//" "https://" + the argument
//   otherwise          "https://" + update server + the argument, a "/" put in front when missing
// with every blank written "%20" (installer names may hold blanks).
// The address is used only when it names the update server: its host (case
// ignored) and port (443 when not given) equal the server's, with no user
// part, no blank or control character, and a path after the host. So
// argument 1 can choose the file on the update server, never another host.
//
// Local file (argument 2): its name part (after the last "/" or "\") must be
// a plain file name: not empty, not "." or "..", no control character or
// double quote, at most 255 bytes in UTF-8.
//
// Examples:
//   UpdateDownloadURL("updates/setup.run", "updates.example.com") -> "https://updates.example.com/updates/setup.run"
//   UpdateDownloadURL("/updates/Setup 2.run", "updates.example.com") -> "https://updates.example.com/updates/Setup%202.run"
//   IsUpdateServerAddress("https://evil.example/setup.run", "updates.example.com") -> false
#include <QByteArray>
#include <QString>

QString UpdateDownloadURL(const QString& argument, const QByteArray& updateServer);

// True when the server setting is a host name or address with an optional
// port ("updates.example.com", "127.0.0.1:8443", "[::1]:8443").
bool IsValidUpdateServer(const QByteArray& updateServer);

bool IsUpdateServerAddress(const QString& url, const QByteArray& updateServer);

bool IsPlainFileName(const QString& name);
