#include "takeoff_model/cell_ref_index.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <random>

// The index finds a reference exactly when a hash keyed by the case-folded
// text does, for ASCII and for letters whose folding Qt's tables decide
// (German sharp s, final sigma, dotted capital I, a letter outside the basic
// plane), through many growths of the table.
TEST(CellRefIndex, FindsWhatACaseFoldedHashFinds)
{
    const QString alphabet = QStringLiteral("aAbB1$!") + QChar(0x00C4) + QChar(0x00E4) + QChar(0x00DF) + QChar(0x1E9E)
                             + QChar(0x03A3) + QChar(0x03C3) + QChar(0x03C2) + QChar(0x0130) + QChar(0x00A0);
    const QString deseretCapital = QString::fromUcs4(U"\U00010400");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428");
    std::mt19937 random(18);
    const auto text = [&]() {
        QString s;
        const int n = static_cast<int>(random() % 5);
        for (int i = 0; i < n; ++i) {
            const unsigned k = random() % static_cast<unsigned>(alphabet.size() + 2);
            if (k < static_cast<unsigned>(alphabet.size()))
                s += alphabet[k];
            else
                s += k == static_cast<unsigned>(alphabet.size()) ? deseretCapital : deseretSmall;
        }
        return s;
    };
    cellref::Index<int> index;
    QHash<QString, int> plain;
    for (int step = 0; step < 4000; ++step) {
        const QString key = text();
        const auto [value, added] = index.insert(cellref::Folded(key), step);
        const bool plainAdded = !plain.contains(key.toCaseFolded());
        if (plainAdded)
            plain.insert(key.toCaseFolded(), step);
        ASSERT_EQ(added, plainAdded) << step;
        ASSERT_EQ(*value, plain.value(key.toCaseFolded())) << step;
        const QString probe = text();
        const int* found = index.find(cellref::Folded(probe));
        ASSERT_EQ(found ? *found : -1, plain.value(probe.toCaseFolded(), -1)) << step;
    }
    EXPECT_EQ(index.size(), static_cast<std::size_t>(plain.size()));
}

TEST(CellRefIndex, ReferencePartOfALineAndKeysOfAnyLength)
{
    EXPECT_EQ(cellref::refOf(u"B7=1,2,3=4"), QStringView(u"B7"));
    EXPECT_EQ(cellref::refOf(u"=1"), QStringView());
    EXPECT_EQ(cellref::refOf(u"no equals sign"), QStringView());

    // A key longer than 65,535 units keeps its whole length.
    const QString longKey(70000, u'x');
    cellref::Index<int> index;
    index.insert(cellref::Folded(longKey), 1);
    index.insert(cellref::Folded(longKey.left(70000 - 65536)), 2);
    index.insert(cellref::Folded(QString()), 3);
    EXPECT_EQ(*index.find(cellref::Folded(longKey.toUpper())), 1);
    EXPECT_EQ(*index.find(cellref::Folded(longKey.left(70000 - 65536))), 2);
    EXPECT_EQ(*index.find(cellref::Folded(u"")), 3);
    EXPECT_EQ(index.find(cellref::Folded(longKey.left(65536))), nullptr);
    index.clear();
    EXPECT_EQ(index.find(cellref::Folded(u"")), nullptr);
    EXPECT_EQ(index.size(), 0u);
}
