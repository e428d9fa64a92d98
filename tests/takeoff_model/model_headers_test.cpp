// The model stays headless: no source of takeoff_model/ outside ui/ reaches
// a QtWidgets header, directly or through the project headers it includes;
// and the records stored in texts reach neither QtGui nor QtWidgets.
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

// A header of a Qt module: <QtWidgets/...> or a class header that Qt
// installs in the module's folder.
bool isModuleHeader(const QString& module, const QString& name)
{
    if (name.startsWith(module + u'/') || name == module)
        return true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::HeadersPath) + u'/' + module + u'/';
    return name.startsWith(u'Q') && !name.contains(u'/') && QFileInfo::exists(dir + name);
}

bool isWidgetsHeader(const QString& name) { return isModuleHeader(QStringLiteral("QtWidgets"), name); }

// The headers of the given modules a source reaches, with the file that
// includes each.
void modulesReached(const QString& path, const QStringList& modules, QSet<QString>& seen, QStringList& found)
{
    if (seen.contains(path))
        return;
    seen.insert(path);
    for (const Include& inc : includesOf(path)) {
        bool hit = false;
        for (const QString& m : modules)
            hit = hit || isModuleHeader(m, inc.name);
        if (hit) {
            found << QDir(kSourceRoot).relativeFilePath(path) + QStringLiteral(" includes ") + inc.name;
        } else if (inc.quoted) {
            const QString project = kSourceRoot + u'/' + inc.name;
            if (QFileInfo::exists(project))
                modulesReached(project, modules, seen, found);
        }
    }
}

void widgetsReached(const QString& path, QSet<QString>& seen, QStringList& found)
{
    modulesReached(path, {QStringLiteral("QtWidgets")}, seen, found);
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

TEST(ModelHeaders, StoredRecordsNeedOnlyQtCore)
{
    ASSERT_TRUE(isModuleHeader(QStringLiteral("QtGui"), QStringLiteral("QColor")));
    const QStringList modules{QStringLiteral("QtGui"), QStringLiteral("QtWidgets")};
    QStringList found;
    for (const char* header : {"platform/core/graphic_records.h", "foundation/qmr_base_const.h",
                               "foundation/qmr_strings.h", "takeoff_model/point_list.h"}) {
        QSet<QString> seen;
        modulesReached(kSourceRoot + u'/' + QString::fromLatin1(header), modules, seen, found);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
