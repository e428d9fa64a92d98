/*
 * Opens web addresses and help pages through one replaceable opener, falling back to the desktop's
 * when none is installed. The help provider turns a context number or index request into a page
 * name, joins it to the help folder as a file URL and passes that to OpenUrl, so a replacement
 * opener receives help requests too.
 */
#include "host_control/desktop.h"

#include <QDesktopServices>
#include <QDir>

#include <map>

namespace host_control {

namespace {

TUrlOpener& opener()
{
    static TUrlOpener current;
    return current;
}

// The pages of the help set by context number.
const std::map<int, QString>& contextMap()
{
    static const std::map<int, QString> pages = {
        {0, QStringLiteral("contents.html")},
        {376, QStringLiteral("takeoff_errors.html")},
        {612, QStringLiteral("about.html")},
        {1160, QStringLiteral("open_drawing.html")},
        {1270, QStringLiteral("title_block.html")},
        {3400, QStringLiteral("planquill_xl.html")},
        {5400, QStringLiteral("scale.html")},
    };
    return pages;
}

QUrl pageUrl(const QString& helpFile, const QString& page)
{
    return QUrl::fromLocalFile(QDir(helpFile).filePath(page));
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

TUrlOpener SetUrlOpener(TUrlOpener replacement)
{
    // Moved out before the slot is overwritten, so the caller can reinstall it later.
    TUrlOpener previous = std::move(opener());
    opener() = std::move(replacement);
    return previous;
}

QString HelpPageForContext(int context)
{
    const auto it = contextMap().find(context);
    // 612 gives about.html; 613 is not in the map and gives topic_613.html.
    return it != contextMap().end() ? it->second : QStringLiteral("topic_%1.html").arg(context);
}

bool THtmlHelpProvider::ShowHelpContext(const QString& helpFile, int context)
{
    return OpenUrl(pageUrl(helpFile, HelpPageForContext(context)));
}

bool THtmlHelpProvider::ShowHelpIndex(const QString& helpFile)
{
    return OpenUrl(pageUrl(helpFile, QStringLiteral("index.html")));
}

} // namespace host_control
