/*
 * Turns unit-system codes into radio positions and back, and matches a drawing ratio to a named
 * standard scale. The unit code ties these together: it picks one of three scale tables of the
 * same array type, and the lookup scans that table row by row for the nearest factor within ten
 * percent. Tables and captions are read-only data that the functions here never change, so the
 * calls need no set order. The header must stay included, because its extern declarations give
 * these const arrays external linkage; a namespace-scope const is otherwise private to its source
 * file.
 */
#include "foundation/standard_tables.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Unit systems

int UnitsIndexToUnits(int Index)
{
    // Together with UnitsToUnitsIndex this makes a lossless round trip for the three real
    // positions: 0 becomes code 1 and returns to 0, 1 becomes 3 and returns to 1, 2 becomes 2 and
    // returns to 2. A change to one switch needs the matching change in the other.
    switch (Index) {
    case 1: return UnitsEngineering;
    case 2: return UnitsMetric;
    // Position 0 has no case of its own and lands here, as does -1, the usual index of a radio
    // group with nothing selected, so the result is a valid unit code for every input.
    default: return UnitsArchitectural;
    }
}

// Inverse of UnitsIndexToUnits, for selecting the radio button that belongs to a stored code.
// Codes and positions overlap as plain integers, so a mix-up compiles without complaint: code 3
// must become position 1, while code 2 happens to equal its own position.
int UnitsToUnitsIndex(int Units)
{
    switch (Units) {
    case UnitsMetric: return 2;
    case UnitsEngineering: return 1;
    // Takes code 1 and also unknown codes such as 0, so the result can index UnitsIndexCaptions
    // without a range check. StandardScaleTable falls back differently: for code 0 this gives the
    // architectural position, while the scale table chosen is the engineering one.
    default: return 0;
    }
}

// The order has to follow the radio positions that the two conversions above use, not the unit
// codes. Code 3 goes through UnitsToUnitsIndex to position 1 and so reads "English Engineering";
// indexing with the code itself would run past the last element.
const std::array<QString, 3> UnitsIndexCaptions = {
    QStringLiteral("English Architectural"),
    QStringLiteral("English Engineering"),
    QStringLiteral("Metric"),
};

// ---------------------------------------------------------------------------
// Standard scales

// The inch fraction with the inch mark; the factor is 12 divided by the
// fraction, rounded to two decimals. Row 1 carries two inch marks.
const TScaleInfoArray ArchitecturalScales = {
    TScaleInfo{QStringLiteral("3\""), 4}, // 0
    TScaleInfo{QStringLiteral("1 1/2\"\""), 8}, // 1
    TScaleInfo{QStringLiteral("1\""), 12}, // 2
    TScaleInfo{QStringLiteral("15/16\""), 12.8}, // 3
    TScaleInfo{QStringLiteral("7/8\""), 13.71}, // 4
    TScaleInfo{QStringLiteral("13/16\""), 14.77}, // 5
    TScaleInfo{QStringLiteral("3/4\""), 16}, // 6
    TScaleInfo{QStringLiteral("11/16\""), 17.45}, // 7
    TScaleInfo{QStringLiteral("5/8\""), 19.2}, // 8
    TScaleInfo{QStringLiteral("9/16\""), 21.33}, // 9
    TScaleInfo{QStringLiteral("1/2\""), 24}, // 10
    TScaleInfo{QStringLiteral("7/16\""), 27.43}, // 11
    TScaleInfo{QStringLiteral("3/8\""), 32}, // 12
    TScaleInfo{QStringLiteral("5/16\""), 38.4}, // 13
    TScaleInfo{QStringLiteral("1/4\""), 48}, // 14
    TScaleInfo{QStringLiteral("3/16\""), 64}, // 15
    TScaleInfo{QStringLiteral("1/8\""), 96}, // 16
    TScaleInfo{QStringLiteral("3/32\""), 128}, // 17
    TScaleInfo{QStringLiteral("1/16\""), 192}, // 18
    TScaleInfo{QStringLiteral("1/24\""), 288}, // 19
    TScaleInfo{QStringLiteral("1/32\""), 384}, // 20
    TScaleInfo{QStringLiteral("1/48\""), 576}, // 21
    TScaleInfo{QStringLiteral("1/64\""), 768}, // 22
    TScaleInfo{QStringLiteral("1/96\""), 1152}, // 23
    TScaleInfo{QStringLiteral("1/128\""), 1536}, // 24
    TScaleInfo{QStringLiteral("1/256\""), 3072}, // 25
    TScaleInfo{QStringLiteral("1/512\""), 6144}, // 26
};

// "1:N", N feet per inch: factor 12 * N.
const TScaleInfoArray EngineeringScales = {
    TScaleInfo{QStringLiteral("1:10"), 120}, // 0
    TScaleInfo{QStringLiteral("1:15"), 180}, // 1
    TScaleInfo{QStringLiteral("1:20"), 240}, // 2
    TScaleInfo{QStringLiteral("1:25"), 300}, // 3
    TScaleInfo{QStringLiteral("1:30"), 360}, // 4
    TScaleInfo{QStringLiteral("1:40"), 480}, // 5
    TScaleInfo{QStringLiteral("1:50"), 600}, // 6
    TScaleInfo{QStringLiteral("1:60"), 720}, // 7
    TScaleInfo{QStringLiteral("1:70"), 840}, // 8
    TScaleInfo{QStringLiteral("1:75"), 900}, // 9
    TScaleInfo{QStringLiteral("1:80"), 960}, // 10
    TScaleInfo{QStringLiteral("1:100"), 1200}, // 11
    TScaleInfo{QStringLiteral("1:150"), 1800}, // 12
    TScaleInfo{QStringLiteral("1:200"), 2400}, // 13
    TScaleInfo{QStringLiteral("1:250"), 3000}, // 14
    TScaleInfo{QStringLiteral("1:500"), 6000}, // 15
    TScaleInfo{QStringLiteral("1:750"), 9000}, // 16
    TScaleInfo{QStringLiteral("1:1000"), 12000}, // 17
    TScaleInfo{QStringLiteral("1:1500"), 18000}, // 18
    TScaleInfo{QStringLiteral("1:2000"), 24000}, // 19
    TScaleInfo{QStringLiteral("1:5000"), 60000}, // 20
    TScaleInfo{QStringLiteral("1:7500"), 90000}, // 21
    TScaleInfo{QStringLiteral("1:10000"), 120000}, // 22
    TScaleInfo{}, // 23
    TScaleInfo{}, // 24
    TScaleInfo{}, // 25
    TScaleInfo{}, // 26
};

// "1:N" with factor N.
const TScaleInfoArray MetricScales = {
    TScaleInfo{QStringLiteral("1:10"), 10}, // 0
    TScaleInfo{QStringLiteral("1:20"), 20}, // 1
    TScaleInfo{QStringLiteral("1:25"), 25}, // 2
    TScaleInfo{QStringLiteral("1:50"), 50}, // 3
    TScaleInfo{QStringLiteral("1:100"), 100}, // 4
    TScaleInfo{QStringLiteral("1:150"), 150}, // 5
    TScaleInfo{QStringLiteral("1:200"), 200}, // 6
    TScaleInfo{QStringLiteral("1:250"), 250}, // 7
    TScaleInfo{QStringLiteral("1:300"), 300}, // 8
    TScaleInfo{QStringLiteral("1:400"), 400}, // 9
    TScaleInfo{QStringLiteral("1:500"), 500}, // 10
    TScaleInfo{QStringLiteral("1:1000"), 1000}, // 11
    TScaleInfo{QStringLiteral("1:1250"), 1250}, // 12
    TScaleInfo{QStringLiteral("1:1500"), 1500}, // 13
    TScaleInfo{QStringLiteral("1:2000"), 2000}, // 14
    TScaleInfo{QStringLiteral("1:2500"), 2500}, // 15
    TScaleInfo{QStringLiteral("1:3000"), 3000}, // 16
    TScaleInfo{QStringLiteral("1:4000"), 4000}, // 17
    TScaleInfo{QStringLiteral("1:5000"), 5000}, // 18
    TScaleInfo{QStringLiteral("1:10000"), 10000}, // 19
    TScaleInfo{QStringLiteral("1:20000"), 20000}, // 20
    TScaleInfo{QStringLiteral("1:50000"), 50000}, // 21
    TScaleInfo{}, // 22
    TScaleInfo{}, // 23
    TScaleInfo{}, // 24
    TScaleInfo{}, // 25
    TScaleInfo{}, // 26
};

// Returns a reference to one of the constant tables, so no rows are copied and the reference stays
// good until the program's static objects are destroyed. The shared array type lets
// FindStandardScale run the same loop over whichever table comes back.
const TScaleInfoArray& StandardScaleTable(int Kind)
{
    // Kind is a unit code, not a radio position. Passing position 1, which stands for engineering,
    // would select the architectural table, so a position must first go through UnitsIndexToUnits.
    switch (Kind) {
    case UnitsArchitectural: return ArchitecturalScales;
    case UnitsMetric: return MetricScales;
    // Code 3 has no case of its own and arrives here along with unknown codes, so there is no
    // error result for a caller to test.
    default: return EngineeringScales;
    }
}

// Kept in one function so that the lookup and code comparing names use the same text. No row of
// the three tables bears this name, so it cannot be confused with a real scale.
QString NonstandardScaleName() { return QStringLiteral("Nonstandard"); }

// Name and Index are pure outputs: whatever they held before is overwritten. The returned Index
// only has meaning together with the same Kind, since row 3 is factor 12.8 in the architectural
// table, 300 in the engineering one and 50 in the metric one.
void FindStandardScale(int Kind, QString& Name, double Ratio, int& Index)
{
    const TScaleInfoArray& table = StandardScaleTable(Kind);
    // The no-match result is set before the scan, so a ratio between two bands needs no extra
    // handling. Metric 15 is above the band of 1:10 (9 to 11) and below that of 1:20 (18 to 22),
    // and so keeps this name.
    Name = NonstandardScaleName();
    // Also serves the loop as the sign that no row has been taken yet, so it must be reset before
    // the scan starts.
    Index = -1;
    // This starting value does not limit the match: the first qualifying row is taken through the
    // Index test, and only then is best compared.
    double best = 99999;
    // The scan does not stop at the first hit, because neighbouring bands overlap and a later row
    // may be nearer.
    for (int i = 0; i < ScaleInfoArrayLength; ++i) {
        const double f = table[static_cast<std::size_t>(i)].Factor;
        // An empty row (factor 0) is no scale: a ratio of 0 must not name it.
        if (f == 0)
            continue;
        // The tolerance is relative to the row's factor, so factor 48 accepts about 43.2 to 52.8.
        // It also absorbs the rounding in the tables: 12 divided by 7/8 is 13.714..., which an
        // equality test against 13.71 would miss. Written as a negated range test, it also rejects
        // a NaN ratio, since comparisons with NaN are false.
        if (!(Ratio >= f * 0.9 && Ratio <= f * 1.1))
            continue;
        // Nearness is the absolute difference, not a percentage. Engineering 870 lies 30 from both
        // 840 and 900, a tie that row 8 ("1:70") wins, though 900 is closer in percentage terms.
        const double distance = std::abs(Ratio - f);
        // Architectural 12.5 shows the replacement: row 2 (12) is taken at distance 0.5, row 3
        // (12.8) replaces it at 0.3, and row 4 (13.71) also qualifies but loses at 1.21, leaving
        // Index 3.
        if (Index == -1 || distance < best) {
            Index = i;
            // Must change together with Index and Name; a stale distance would let a farther row
            // replace a nearer one.
            best = distance;
            Name = table[static_cast<std::size_t>(i)].Scale;
        }
    }
}

// ---------------------------------------------------------------------------
// Named colours

// BGR values ($00BBGGRR). Rows 0 to 120 carry the common web colours under
// spaced names (row 20 "Pale Gray" sits out of alphabetical order); rows 121
// to 136 are the 16 basic colours. The spellings are the system's own.
const std::array<TStandardColorName, StandardColorNameCount> StandardColorNames = {{
    {0xFFF8F0, QStringLiteral("Alice Blue")}, // 0
    {0xD7EBFA, QStringLiteral("Antique White")}, // 1
    {0xD4FF7F, QStringLiteral("Aquamarine")}, // 2
    {0xFFFFF0, QStringLiteral("Azure")}, // 3
    {0xDCF5F5, QStringLiteral("Beige")}, // 4
    {0xC4E4FF, QStringLiteral("Bisque")}, // 5
    {0xCDEBFF, QStringLiteral("Blanched Almond")}, // 6
    {0xE22B8A, QStringLiteral("Blue Violet")}, // 7
    {0x2A2AA5, QStringLiteral("Brown")}, // 8
    {0x87B8DE, QStringLiteral("Burlywood")}, // 9
    {0xA09E5F, QStringLiteral("Cadet Blue")}, // 10
    {0x00FF7F, QStringLiteral("Chartreuse")}, // 11
    {0x1E69D2, QStringLiteral("Chocolate")}, // 12
    {0x507FFF, QStringLiteral("Coral")}, // 13
    {0xED9564, QStringLiteral("Cornflower Blue")}, // 14
    {0xDCF8FF, QStringLiteral("Cornsilk")}, // 15
    {0x3C14DC, QStringLiteral("Crimson")}, // 16
    {0x8B0000, QStringLiteral("Dark Blue")}, // 17
    {0x8B8B00, QStringLiteral("Dark Cyan")}, // 18
    {0x0B86B8, QStringLiteral("Dark Goldenrod")}, // 19
    {0xA9A9A9, QStringLiteral("Pale Gray")}, // 20
    {0x006400, QStringLiteral("Dark Green")}, // 21
    {0x6BB7BD, QStringLiteral("Dark Khaki")}, // 22
    {0x8B008B, QStringLiteral("Dark Magenta")}, // 23
    {0x2F6B55, QStringLiteral("Dark Olive Green")}, // 24
    {0x008CFF, QStringLiteral("Dark Orange")}, // 25
    {0xCC3299, QStringLiteral("Dark Orchid")}, // 26
    {0x00008B, QStringLiteral("Dark Red")}, // 27
    {0x7A96E9, QStringLiteral("Dark Salmon")}, // 28
    {0x8FBC8F, QStringLiteral("Dark Sea Green")}, // 29
    {0x8B3D48, QStringLiteral("Dark Slate Blue")}, // 30
    {0x4F4F2F, QStringLiteral("Dark Slate Gray")}, // 31
    {0xD1CE00, QStringLiteral("Dark Turquoise")}, // 32
    {0xD30094, QStringLiteral("Dark Violet")}, // 33
    {0x9314FF, QStringLiteral("Deep Pink")}, // 34
    {0xFFBF00, QStringLiteral("Deep Sky Blue")}, // 35
    {0x696969, QStringLiteral("Dim Gray")}, // 36
    {0xFF901E, QStringLiteral("Dodger Blue")}, // 37
    {0x2222B2, QStringLiteral("Firebrick")}, // 38
    {0xF0FAFF, QStringLiteral("Floral White")}, // 39
    {0x228B22, QStringLiteral("Forest Green")}, // 40
    {0xDCDCDC, QStringLiteral("Gainsboro")}, // 41
    {0xFFF8F8, QStringLiteral("Ghost White")}, // 42
    {0x00D7FF, QStringLiteral("Gold")}, // 43
    {0x20A5DA, QStringLiteral("Goldenrod")}, // 44
    {0x2FFFAD, QStringLiteral("Green Yellow")}, // 45
    {0xF0FFF0, QStringLiteral("Honeydew")}, // 46
    {0xB469FF, QStringLiteral("Hot Pink")}, // 47
    {0x5C5CCD, QStringLiteral("Indian Red")}, // 48
    {0x82004B, QStringLiteral("Indigo")}, // 49
    {0xF0FFFF, QStringLiteral("Ivory")}, // 50
    {0x8CE6F0, QStringLiteral("Khaki")}, // 51
    {0xFAE6E6, QStringLiteral("Lavender")}, // 52
    {0xF5F0FF, QStringLiteral("Lavender Blush")}, // 53
    {0x00FC7C, QStringLiteral("Lawn Green")}, // 54
    {0xCDFAFF, QStringLiteral("Lemon Chiffon")}, // 55
    {0xE6D8AD, QStringLiteral("Light Blue")}, // 56
    {0x8080F0, QStringLiteral("Light Coral")}, // 57
    {0xFFFFE0, QStringLiteral("Light Cyan")}, // 58
    {0xD2FAFA, QStringLiteral("Light Goldenrod Yellow")}, // 59
    {0xD3D3D3, QStringLiteral("Light Gray")}, // 60
    {0x90EE90, QStringLiteral("Light Green")}, // 61
    {0xC1B6FF, QStringLiteral("Light Pink")}, // 62
    {0x7AA0FF, QStringLiteral("Light Salmon")}, // 63
    {0xAAB220, QStringLiteral("Light Sea Green")}, // 64
    {0xFACE87, QStringLiteral("Light Sky Blue")}, // 65
    {0x998877, QStringLiteral("Light Slate Gray")}, // 66
    {0xDEC4B0, QStringLiteral("Light Steel Blue")}, // 67
    {0xE0FFFF, QStringLiteral("Light Yellow")}, // 68
    {0x32CD32, QStringLiteral("Lime Green")}, // 69
    {0xE6F0FA, QStringLiteral("Linen")}, // 70
    {0xAACD66, QStringLiteral("Medium Aquamarine")}, // 71
    {0xCD0000, QStringLiteral("Medium Blue")}, // 72
    {0xD355BA, QStringLiteral("Medium Orchid")}, // 73
    {0xDB7093, QStringLiteral("Medium Purple")}, // 74
    {0x71B33C, QStringLiteral("Medium Sea Green")}, // 75
    {0xEE687B, QStringLiteral("Medium Slate Blue")}, // 76
    {0x9AFA00, QStringLiteral("Medium Spring Green")}, // 77
    {0xCCD148, QStringLiteral("Medium Turquoise")}, // 78
    {0x8515C7, QStringLiteral("Medium Violet Red")}, // 79
    {0x701919, QStringLiteral("Midnight Blue")}, // 80
    {0xFAFFF5, QStringLiteral("Mint Cream")}, // 81
    {0xE1E4FF, QStringLiteral("Misty Rose")}, // 82
    {0xB5E4FF, QStringLiteral("Moccasin")}, // 83
    {0xADDEFF, QStringLiteral("Navajo White")}, // 84
    {0xE6F5FD, QStringLiteral("Old Lace")}, // 85
    {0x238E6B, QStringLiteral("Olivedrab")}, // 86
    {0x00A5FF, QStringLiteral("Orange")}, // 87
    {0x0045FF, QStringLiteral("Orange Red")}, // 88
    {0xD670DA, QStringLiteral("Orchid")}, // 89
    {0xAAE8EE, QStringLiteral("Pale Goldenrod")}, // 90
    {0x98FB98, QStringLiteral("Pale Green")}, // 91
    {0xEEEEAF, QStringLiteral("Pale Turquoise")}, // 92
    {0x9370DB, QStringLiteral("Pale Violet Red")}, // 93
    {0xD5EFFF, QStringLiteral("Papaya Whip")}, // 94
    {0xB9DAFF, QStringLiteral("Peach Puff")}, // 95
    {0x3F85CD, QStringLiteral("Peru")}, // 96
    {0xCBC0FF, QStringLiteral("Pink")}, // 97
    {0xDDA0DD, QStringLiteral("Plum")}, // 98
    {0xE6E0B0, QStringLiteral("Powder Blue")}, // 99
    {0x8F8FBC, QStringLiteral("Rosy Brown")}, // 100
    {0xE16941, QStringLiteral("Royal Blue")}, // 101
    {0x13458B, QStringLiteral("Saddle Brown")}, // 102
    {0x7280FA, QStringLiteral("Salmon")}, // 103
    {0x60A4F4, QStringLiteral("Sandy Brown")}, // 104
    {0x578B2E, QStringLiteral("Sea Green")}, // 105
    {0xEEF5FF, QStringLiteral("Sea Shell")}, // 106
    {0x2D52A0, QStringLiteral("Sienna")}, // 107
    {0xCD5A6A, QStringLiteral("Slate Blue")}, // 108
    {0x908070, QStringLiteral("Slate Gray")}, // 109
    {0xFAFAFF, QStringLiteral("Snow")}, // 110
    {0x7FFF00, QStringLiteral("Spring Green")}, // 111
    {0xB48246, QStringLiteral("Steel Blue")}, // 112
    {0x8CB4D2, QStringLiteral("Tan")}, // 113
    {0xD8BFD8, QStringLiteral("Thistle")}, // 114
    {0x4763FF, QStringLiteral("Tomato")}, // 115
    {0xD0E040, QStringLiteral("Turquoise")}, // 116
    {0xEE82EE, QStringLiteral("Violet")}, // 117
    {0xB3DEF5, QStringLiteral("Wheat")}, // 118
    {0xF5F5F5, QStringLiteral("Whitesmoke")}, // 119
    {0x32CD9A, QStringLiteral("Yellow Green")}, // 120
    {0xFFFF00, QStringLiteral("Aqua")}, // 121
    {0x000000, QStringLiteral("Black")}, // 122
    {0xFF0000, QStringLiteral("Blue")}, // 123
    {0x606060, QStringLiteral("Dark Gray")}, // 124
    {0xFF00FF, QStringLiteral("Fuschia")}, // 125
    {0x808080, QStringLiteral("Gray")}, // 126
    {0x008000, QStringLiteral("Green")}, // 127
    {0x00FF00, QStringLiteral("Lime")}, // 128
    {0x000080, QStringLiteral("Maroon")}, // 129
    {0x800000, QStringLiteral("Navy")}, // 130
    {0x008080, QStringLiteral("Olive")}, // 131
    {0x800080, QStringLiteral("Purple")}, // 132
    {0x0000FF, QStringLiteral("Red")}, // 133
    {0x808000, QStringLiteral("Teal")}, // 134
    {0xFFFFFF, QStringLiteral("White")}, // 135
    {0x00FFFF, QStringLiteral("Yellow")}, // 136
}};
