#pragma once
// The question the update check asks when an update or upgrade exists:
// when to install it ("Now", "When Workbook Closes", "Next Time").
//
// TfrmUpdateQuery is the form: the query text in a word-wrapped label above
// a three-column radio group "Update"; OK only. The update check shows it
// through the process-wide query function, which tests replace to answer
// without a form:
//   auto previous = SetUpdateQueryFunction([](const TUpdateQueryRequest&) { return kUpdateNextTime; });
//
// Answers: -1 "Now", -2 "When Workbook Closes" (also when the form is closed
// without OK), -3 "Next Time".
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

#include <QLabel>

#include <functional>

inline constexpr int kUpdateNow = -1;
inline constexpr int kUpdateWhenWorkbookCloses = -2;
inline constexpr int kUpdateNextTime = -3;

class TfrmUpdateQuery : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TfrmUpdateQuery(QWidget* parent = nullptr);

    QLabel* lblUpdate = nullptr;
    TQMRAdvOfficeRadioGroup* rgUpdate = nullptr;

    QString UpdateText() const { return lblUpdate->text(); }
    // Shows the text and lays the form out again.
    void setUpdateText(const QString& Text);
    // The selected item, 0 "Now" to 2 "Next Time"; other values are ignored.
    int UpdateRequest() const { return rgUpdate->ItemIndex(); }
    void setUpdateRequest(int Index);

protected:
    // The radio group spans the panel less 32 pixels; the label takes that
    // width and the height above the group less 24 pixels.
    void AlignPanels() override;
};

// What the query is shown with.
struct TUpdateQueryRequest {
    QString UpdateText;
    QString INIFile;
    int HelpContext = 0;
    QString HelpFile;
    TColor AppColor = 0;
    const TFont* Font = nullptr;
    TAdvFormStyler* FormStyler = nullptr;
};

// Asks the user; returns -1, -2 or -3 (see above).
using TUpdateQueryFunction = std::function<int(const TUpdateQueryRequest&)>;

// Shows a TfrmUpdateQuery modally: OK answers by the selected item, any
// other close -2.
int ShowUpdateQuery(const TUpdateQueryRequest& Request);
// The function the update check asks through (ShowUpdateQuery unless
// replaced); null restores ShowUpdateQuery. Returns the previous one.
TUpdateQueryFunction SetUpdateQueryFunction(TUpdateQueryFunction Query);
const TUpdateQueryFunction& UpdateQueryFunction();
