// The model stays headless: no source of takeoff_model/ outside ui/ reaches
// a QtWidgets header, directly or through the project headers it includes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kSourceRoot = QDir::cleanPath(QStringLiteral(PQ_FIXTURES_DIR "/../.."));

struct Include {
    QString name;
    bool quoted;
};

std::vector<Include> includesOf(const QString& path)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    std::vector<Include> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(f.readLine()));
        if (m.hasMatch())
            out.push_back({m.captured(2), m.captured(1) == QStringLiteral("\"")});
    }
    return out;
}

// A header of the QtWidgets module: <QtWidgets/...> or a class header that
// Qt installs in its QtWidgets folder.
bool isWidgetsHeader(const QString& name)
{
    if (name.startsWith(QStringLiteral("QtWidgets/")) || name == QStringLiteral("QtWidgets"))
        return true;
    static const QString dir = QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
    return name.startsWith(u'Q') && !name.contains(u'/') && QFileInfo::exists(dir + name);
}

// The QtWidgets headers a source reaches, with the file that includes each.
void widgetsReached(const QString& path, QSet<QString>& seen, QStringList& found)
{
    if (seen.contains(path))
        return;
    seen.insert(path);
    for (const Include& inc : includesOf(path)) {
        if (isWidgetsHeader(inc.name)) {
            found << QDir(kSourceRoot).relativeFilePath(path) + QStringLiteral(" includes ") + inc.name;
        } else if (inc.quoted) {
            const QString project = kSourceRoot + u'/' + inc.name;
            if (QFileInfo::exists(project))
                widgetsReached(project, seen, found);
        }
    }
}

TEST(ModelHeaders, NoModelSourceReachesAWidgetsHeader)
{
    ASSERT_TRUE(isWidgetsHeader(QStringLiteral("QWidget"))) << "Qt's headers are not where QLibraryInfo says";
    ASSERT_FALSE(isWidgetsHeader(QStringLiteral("QPainter")));
    const QDir model(kSourceRoot + QStringLiteral("/takeoff_model"));
    const QStringList sources =
        model.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(sources.isEmpty());
    QStringList found;
    for (const QString& s : sources) {
        QSet<QString> seen;
        widgetsReached(model.filePath(s), seen, found);
    }
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();

    // The scan sees the widgets of ui/.
    QSet<QString> seen;
    QStringList ui;
    widgetsReached(model.filePath(QStringLiteral("ui/style_sets.h")), seen, ui);
    EXPECT_FALSE(ui.isEmpty());
}

} // namespace
