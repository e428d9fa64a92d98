#pragma once
// Web pages and help pages open in the desktop's browser through one
// opener, which tests replace with a recorder.
//
// THtmlHelpProvider opens pages of the control's HTML help set (a folder of
// pages; HelpFile names the folder): a context number opens the page the
// context map names ("612" the about box, ...; contents is context 0), any
// other number "topic_<n>.html"; the index request opens "index.html".
//   ShowHelpContext("/opt/Quorvane/PlanquillXL_help", 612)
//       opens file:///opt/Quorvane/PlanquillXL_help/about.html
#include "platform/ui/help.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace host_control {

using TUrlOpener = std::function<bool(const QUrl&)>;

// Opens the address with the installed opener (the desktop's by default).
bool OpenUrl(const QUrl& url);
// Installs an opener and returns the previous one; an empty one restores
// the desktop's.
TUrlOpener SetUrlOpener(TUrlOpener opener);

// The page of the help set for a context number.
QString HelpPageForContext(int context);

class THtmlHelpProvider : public platform::HelpProvider {
public:
    bool ShowHelpContext(const QString& helpFile, int context) override;
    bool ShowHelpIndex(const QString& helpFile) override;
};

} // namespace host_control
