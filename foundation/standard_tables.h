#pragma once
// Constant tables shared by the whole system: the standard drawing scales of
// the three unit systems with the lookup that names a scale from its factor,
// the named colours, and the unit-system codes with their order in the user
// interface.
#include "foundation/qmr_base_const.h"
#include "platform/core/graphic_records.h"

#include <QString>

#include <array>

// ---------------------------------------------------------------------------
// Unit systems
//
// A unit system is an Integer code, stored in cell information, drawing
// entries and settings. The radio index is its position in the three-column
// radio groups of the setup and drawing-manager dialogs; codes and indexes
// differ for engineering and metric.
//
//   code  unit system             radio index
//   1     English architectural   0
//   3     English engineering     1
//   2     Metric                  2

inline constexpr int UnitsArchitectural = 1;
inline constexpr int UnitsMetric = 2;
inline constexpr int UnitsEngineering = 3;

// Radio index -> unit code: 1 gives 3, 2 gives 2, anything else 1.
int UnitsIndexToUnits(int Index);
// Unit code -> radio index: 2 gives 2, 3 gives 1, anything else 0.
int UnitsToUnitsIndex(int Units);
// The radio captions by radio index: "English Architectural",
// "English Engineering", "Metric".
extern const std::array<QString, 3> UnitsIndexCaptions;

// ---------------------------------------------------------------------------
// Standard scales
//
// Rows are in order of increasing factor; rows after the last named one have
// an empty name and factor 0. A factor is real length per unit of drawing
// length in the same unit (inches per inch for the English systems).

extern const TScaleInfoArray ArchitecturalScales; // 27 rows, all used
extern const TScaleInfoArray EngineeringScales;   // rows 0..22 used
extern const TScaleInfoArray MetricScales;        // rows 0..21 used

// The table of unit system Kind: 1 architectural, 2 metric, any other value
// engineering.
const TScaleInfoArray& StandardScaleTable(int Kind);

// The name given to a ratio that matches no standard scale.
QString NonstandardScaleName(); // "Nonstandard"

// Names the standard scale nearest to Ratio in the table of unit system Kind.
// A row qualifies when f * 0.9 <= Ratio <= f * 1.1 for its factor f; empty
// rows (factor 0) never qualify. The first qualifying row is taken, and a
// later one replaces it only when strictly nearer, so on a tie the earlier
// row stays. With no qualifying row, Name is "Nonstandard" and Index -1.
void FindStandardScale(int Kind, QString& Name, double Ratio, int& Index);

// ---------------------------------------------------------------------------
// Named colours

struct TStandardColorName {
    platform::TColor Color; // BGR ($00BBGGRR)
    QString Name;
};

// 137 entries: rows 0 to 120 alphabetical but for row 20 ("Pale Gray"), then
// the 16 basic colours (rows 121 to 136).
inline constexpr int StandardColorNameCount = 137;
extern const std::array<TStandardColorName, StandardColorNameCount> StandardColorNames;
