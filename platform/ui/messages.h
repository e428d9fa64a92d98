#pragma once
// The message presenter: every message box the platform layer needs goes
// through the presenter installed here, so tests can answer and log them.
// Without a presenter a modal QMessageBox is shown.
#include <QString>

#include <memory>
#include <vector>

namespace platform {

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

// Modal results as Windows forms number them (the presenter returns these).
namespace modal {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int Close = 8;
constexpr int Help = 9;
constexpr int All = 12;
constexpr int NoToAll = 13;
constexpr int YesToAll = 14;
} // namespace modal

struct MessageRequest {
    QString Caption;
    QString Text;
    MessageKind Kind = MessageKind::Information;
    // Modal results of the buttons offered, in order (modal::Ok, modal::Cancel, ...).
    std::vector<int> Buttons = {modal::Ok};
    int HelpContext = 0;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the request and returns the modal result of the button chosen.
    virtual int Present(const QString& caption, const QString& text, MessageKind kind,
                        const std::vector<int>& buttons, int helpContext) = 0;
};

// Installs the presenter (destroying the previous one); null restores the
// default message box.
void SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter);
MessagePresenter* CurrentMessagePresenter();
int PresentMessage(const MessageRequest& request);

} // namespace platform
