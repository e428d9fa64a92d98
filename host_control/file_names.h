#pragma once
// The names of the control's files and registration, in one place.
//
// An installation keeps the control library, its HTML help set and the
// updater program in one folder; the registration store names the library
// under the control's class id, and its folder is the install folder.
#include <QString>

namespace host_control {

// The control library, the file whose versions the about box shows.
inline const QString AppFileName = QStringLiteral("libPlanquillXL.so");
// The HTML help set: a folder of pages beside the library.
inline const QString HelpFileName = QStringLiteral("PlanquillXL_help");
// The updater program.
inline const QString UpdaterFileName = QStringLiteral("QuorvaneUpdate");

// The registration key whose default value is the full name of the library.
inline const QString ControlServerKey =
    QStringLiteral("CLSID\\{E5674495-FD52-44A0-A50A-719309FCEDF9}\\InprocServer32");

// The settings file below the local application-data folder, and the
// machine-wide one below the common application-data folder.
inline const QString SettingsFileTail = QStringLiteral("/Quorvane/Planquill XL/PlanquillXL.ini");
// The default style-set file below the common documents folder.
inline const QString StyleSetsFileTail = QStringLiteral("/Quorvane/Planquill XL/StyleSets.ini");

} // namespace host_control
