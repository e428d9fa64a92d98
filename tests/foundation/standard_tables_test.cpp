/*
 * Pins the fixed lookup tables of the foundation layer, and the functions that search them, to
 * literal expected values. The scale tests compare rows with local copies of the data, then run
 * FindStandardScale over the same tables, so a changed factor shows up both as a wrong row and as
 * a wrong match. The unit tests check the two index mappings against each other and against the
 * captions. The colour tests compare names and BGR values with Qt's own web colours, then with a
 * literal list for the rows that follow other rules.
 */
#include "foundation/standard_tables.h"

#include <QColor>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The factor is 12 divided by the inch fraction, rounded to two decimals where it does not come
// out even: 12 / (1/4) = 48, and 12 / (13/16) = 14.769 is kept as 14.77. The tests compare with
// EXPECT_EQ, so the table must hold these rounded values and not the quotients.
struct ScaleRow {
    const char* name;
    double factor;
};

// Each name is the inch fraction with the inch mark; row 1 carries two marks.
const ScaleRow kArchitectural[27] = {
    {"3\"", 4},        {"1 1/2\"\"", 8},  {"1\"", 12},       {"15/16\"", 12.8},  {"7/8\"", 13.71},
    {"13/16\"", 14.77}, {"3/4\"", 16},     {"11/16\"", 17.45}, {"5/8\"", 19.2},    {"9/16\"", 21.33},
    {"1/2\"", 24},     {"7/16\"", 27.43}, {"3/8\"", 32},     {"5/16\"", 38.4},   {"1/4\"", 48},
    {"3/16\"", 64},    {"1/8\"", 96},     {"3/32\"", 128},   {"1/16\"", 192},    {"1/24\"", 288},
    {"1/32\"", 384},   {"1/48\"", 576},   {"1/64\"", 768},   {"1/96\"", 1152},   {"1/128\"", 1536},
    {"1/256\"", 3072}, {"1/512\"", 6144},
};

// Both lists hold the N of "1:N". An engineering factor is 12 * N, so 1:100 is 1200, while a
// metric factor is N itself.
const int kEngineeringN[] = {10,  15,  20,  25,   30,   40,   50,   60,   70,   75,    80,  100,
                             150, 200, 250, 500, 750, 1000, 1500, 2000, 5000, 7500, 10000};
const int kMetricN[] = {10,  20,  25,   50,   100,  150,  200,  250,  300,   400,   500,
                        1000, 1250, 1500, 2000, 2500, 3000, 4000, 5000, 10000, 20000, 50000};

// Rows from the given index to the end of the array must have empty text and factor 0. Searches
// and loops rely on that 0 to tell unused rows from scales.
void ExpectPadding(const TScaleInfoArray& table, int from)
{
    for (int i = from; i < ScaleInfoArrayLength; ++i) {
        EXPECT_TRUE(table[i].Scale.isEmpty()) << "row " << i;
        EXPECT_EQ(table[i].Factor, 0.0) << "row " << i;
    }
}

TEST(StandardTables, ArchitecturalScales)
{
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(ArchitecturalScales[i].Scale.text(), QString::fromUtf8(kArchitectural[i].name)) << "row " << i;
        EXPECT_EQ(ArchitecturalScales[i].Factor, kArchitectural[i].factor) << "row " << i;
    }
}

TEST(StandardTables, EngineeringAndMetricScales)
{
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(EngineeringScales[i].Scale.text(), QStringLiteral("1:%1").arg(kEngineeringN[i])) << "row " << i;
        EXPECT_EQ(EngineeringScales[i].Factor, 12.0 * kEngineeringN[i]) << "row " << i;
    }
    ExpectPadding(EngineeringScales, 23);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(MetricScales[i].Scale.text(), QStringLiteral("1:%1").arg(kMetricN[i])) << "row " << i;
        EXPECT_EQ(MetricScales[i].Factor, double(kMetricN[i])) << "row " << i;
    }
    ExpectPadding(MetricScales, 22);
}

TEST(StandardTables, ScaleTableByKind)
{
    // Addresses are compared, so the function has to return the shared table itself and not a
    // copy. Kinds 0 and -7 show unknown values falling back to the engineering table.
    EXPECT_EQ(&StandardScaleTable(1), &ArchitecturalScales);
    EXPECT_EQ(&StandardScaleTable(2), &MetricScales);
    EXPECT_EQ(&StandardScaleTable(3), &EngineeringScales);
    EXPECT_EQ(&StandardScaleTable(0), &EngineeringScales);
    EXPECT_EQ(&StandardScaleTable(-7), &EngineeringScales);
}

// One search: kind and ratio go in, name and index are expected back. Index -1 goes with a null
// name.
struct FindCase {
    const char* test;
    int kind;
    double ratio;
    const char* name; // nullptr: "Nonstandard"
    int index;
};

const FindCase kFind[] = {
    {"exact architectural", 1, 48, "1/4\"", 14},
    {"nearest of rows 2, 3 and 4", 1, 13.2, "15/16\"", 3},
    {"exact engineering", 3, 1200, "1:100", 11},
    {"exact metric", 2, 100, "1:100", 4},
    {"kind 0 is engineering", 0, 120, "1:10", 0},
    {"between engineering scales", 3, 50, nullptr, -1},
    {"nearest, not first", 3, 890, "1:75", 9},
    // Ties: the earlier row stays.
    {"tie of 1:70 and 1:75", 3, 870, "1:70", 8},
    {"tie of 1:75 and 1:80", 3, 930, "1:75", 9},
    // The x0.9 and x1.1 boundaries of 1/4" (no other row reaches them).
    {"at factor x0.9", 1, 48 * 0.9, "1/4\"", 14},
    {"just below factor x0.9", 1, std::nextafter(48 * 0.9, 0.0), nullptr, -1},
    {"at factor x1.1", 1, 48 * 1.1, "1/4\"", 14},
    {"just above factor x1.1", 1, std::nextafter(48 * 1.1, 100.0), nullptr, -1},
    {"largest metric at x1.1", 2, 50000 * 1.1, "1:50000", 21},
    // Empty rows are no scale: a ratio of 0 names nothing.
    {"ratio 0, engineering", 3, 0, nullptr, -1},
    {"ratio 0, metric", 2, 0, nullptr, -1},
    {"ratio 0, architectural", 1, 0, nullptr, -1},
    {"negative ratio", 1, -48, nullptr, -1},
    {"NaN", 1, std::numeric_limits<double>::quiet_NaN(), nullptr, -1},
};

TEST(StandardTables, FindStandardScale)
{
    for (const FindCase& c : kFind) {
        SCOPED_TRACE(c.test);
        // Both outputs start with values no case expects, so a search that finds nothing must
        // still overwrite them.
        QString name = QStringLiteral("left over");
        int index = 99;
        FindStandardScale(c.kind, name, c.ratio, index);
        EXPECT_EQ(name, c.name ? QString::fromUtf8(c.name) : QStringLiteral("Nonstandard"));
        EXPECT_EQ(index, c.index);
    }
}

TEST(StandardTables, EveryScaleFindsItself)
{
    for (int kind : {1, 2, 3}) {
        const TScaleInfoArray& table = StandardScaleTable(kind);
        // The loop ends at the first row with factor 0 or at the end of the array. Neighbouring
        // scales can lie within each other's 10% band, as 12.8 and 13.71 do, so an exact factor
        // must still win over them.
        for (int i = 0; i < ScaleInfoArrayLength && table[i].Factor != 0; ++i) {
            QString name;
            int index = -1;
            FindStandardScale(kind, name, table[i].Factor, index);
            EXPECT_EQ(index, i) << "kind " << kind;
            EXPECT_EQ(name, table[i].Scale.text()) << "kind " << kind;
        }
    }
}

TEST(StandardTables, UnitSystems)
{
    // Index and units are numbered differently: 1 and 3 swap with 0 and 1, while 2 maps to 2. An
    // unknown index gives units 1, and unknown units give index 0, which are the same system.
    struct {
        int index;
        int units;
    } const kByIndex[] = {{0, 1}, {1, 3}, {2, 2}, {3, 1}, {-1, 1}};
    for (const auto& c : kByIndex)
        EXPECT_EQ(UnitsIndexToUnits(c.index), c.units) << "index " << c.index;

    struct {
        int units;
        int index;
    } const kByUnits[] = {{1, 0}, {2, 2}, {3, 1}, {0, 0}, {4, 0}, {-2, 0}};
    for (const auto& c : kByUnits)
        EXPECT_EQ(UnitsToUnitsIndex(c.units), c.index) << "units " << c.units;

    for (int u : {1, 2, 3})
        EXPECT_EQ(UnitsIndexToUnits(UnitsToUnitsIndex(u)), u);

    EXPECT_EQ(UnitsIndexCaptions[UnitsToUnitsIndex(1)], QStringLiteral("English Architectural"));
    EXPECT_EQ(UnitsIndexCaptions[UnitsToUnitsIndex(3)], QStringLiteral("English Engineering"));
    EXPECT_EQ(UnitsIndexCaptions[UnitsToUnitsIndex(2)], QStringLiteral("Metric"));
}

// ---------------------------------------------------------------------------
// Named colours

platform::TColor Bgr(const QColor& c)
{
    return platform::MakeColor(c.red(), c.green(), c.blue());
}

TEST(StandardTables, WebColoursUnderSpacedNames)
{
    // Rows 0 to 120 carry the common web colours: the name without spaces is
    // the web name, and the value is its colour in BGR order. Row 20 is the
    // exception ("Pale Gray" holds the web "darkgray").
    for (int i = 0; i <= 120; ++i) {
        const TStandardColorName& row = StandardColorNames[i];
        const QString web = i == 20 ? QStringLiteral("darkgray") : row.Name.toLower().remove(u' ');
        const QColor expected = QColor::fromString(web);
        // Stops the test on a name Qt does not know, since an invalid QColor reads as black and
        // would give a misleading colour mismatch.
        ASSERT_TRUE(expected.isValid()) << i << " " << row.Name.toStdString();
        EXPECT_EQ(row.Color, Bgr(expected)) << i << " " << row.Name.toStdString();
    }
    EXPECT_EQ(StandardColorNames[20].Name, QStringLiteral("Pale Gray"));
}

TEST(StandardTables, ColourNamesAreAlphabeticalButForRow20)
{
    for (int i = 1; i <= 120; ++i) {
        // Row 20 is out of order, so both comparisons that involve it are skipped. Rows 19 and 21
        // are compared directly below to close the gap.
        if (i == 20 || i == 21)
            continue;
        EXPECT_LT(StandardColorNames[i - 1].Name, StandardColorNames[i].Name) << "row " << i;
    }
    EXPECT_LT(StandardColorNames[19].Name, StandardColorNames[21].Name);
    QSet<QString> names;
    for (const TStandardColorName& row : StandardColorNames)
        names.insert(row.Name);
    // A set drops duplicates, so equal sizes mean that every name in the whole table is unique,
    // including the rows after 120.
    EXPECT_EQ(names.size(), StandardColorNameCount);
}

TEST(StandardTables, BasicColoursAndSpellings)
{
    struct {
        int row;
        const char* name;
        platform::TColor color;
    } const kRows[] = {
        {121, "Aqua", 0xFFFF00},   {122, "Black", 0x000000}, {123, "Blue", 0xFF0000},
        {124, "Dark Gray", 0x606060}, {125, "Fuschia", 0xFF00FF}, {126, "Gray", 0x808080},
        {127, "Green", 0x008000},  {128, "Lime", 0x00FF00},  {129, "Maroon", 0x000080},
        {130, "Navy", 0x800000},   {131, "Olive", 0x008080}, {132, "Purple", 0x800080},
        {133, "Red", 0x0000FF},    {134, "Teal", 0x808000},  {135, "White", 0xFFFFFF},
        {136, "Yellow", 0x00FFFF},
        // Spellings the system keeps.
        {9, "Burlywood", 0x87B8DE}, {86, "Olivedrab", 0x238E6B}, {119, "Whitesmoke", 0xF5F5F5},
        {0, "Alice Blue", 0xFFF8F0}, {20, "Pale Gray", 0xA9A9A9},
    };
    // An assertion, because the loop below indexes up to row 136 and must not run on a shorter
    // table.
    ASSERT_EQ(StandardColorNames.size(), 137u);
    for (const auto& c : kRows) {
        EXPECT_EQ(StandardColorNames[c.row].Name, QString::fromUtf8(c.name)) << "row " << c.row;
        EXPECT_EQ(StandardColorNames[c.row].Color, c.color) << "row " << c.row;
    }
    // BGR order: red is the low byte.
    EXPECT_EQ(platform::GetRValue(StandardColorNames[133].Color), 255);
    EXPECT_EQ(platform::GetBValue(StandardColorNames[133].Color), 0);
}

} // namespace
