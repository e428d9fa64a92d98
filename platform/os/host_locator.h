#pragma once
// Finding a running host program by its window class, bringing it to the
// front and asking it to close, as the updater does before it replaces the
// host's files.
//
// Two ways in:
// - the host's control channel (platform/os/host_channel.h), which works on
//   every desktop, Wayland included, for hosts that serve it;
// - X11, where a display exists: the top-level windows the window manager
//   lists in _NET_CLIENT_LIST (else the root window's children) whose
//   WM_CLASS class equals the class; activated with _NET_ACTIVE_WINDOW and
//   closed with _NET_CLOSE_WINDOW when the window manager supports it, else
//   with the window's WM_DELETE_WINDOW protocol (platform/os/x11_host_locator.h).
// TDefaultHostLocator tries the channel first, then X11. Nothing blocks for
// longer than a local connection takes; a locator asked about a window
// that is gone answers false.
//
// Example:
//   TDefaultHostLocator hosts;
//   if (THostWindow w = hosts.FindHostWindow("XlMain")) { hosts.ActivateHostWindow(w); hosts.CloseHostWindow(w); }
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

struct THostWindow {
    enum class Kind { None, Channel, X11 };
    Kind kind = Kind::None;
    QString socketPath;      // Kind::Channel
    std::uint32_t window = 0; // Kind::X11
    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const THostWindow&) const = default;
};

class THostLocator {
public:
    virtual ~THostLocator() = default;
    // A top-level window of the class, or none.
    virtual THostWindow FindHostWindow(const QString& className) = 0;
    // Brings the window to the front; false when it is gone.
    virtual bool ActivateHostWindow(const THostWindow& window) = 0;
    // Asks the window to close (the host may ask to save, or refuse); false
    // when the request could not be delivered.
    virtual bool CloseHostWindow(const THostWindow& window) = 0;
};

// Through the control channel only.
class TChannelHostLocator : public THostLocator {
public:
    THostWindow FindHostWindow(const QString& className) override;
    bool ActivateHostWindow(const THostWindow& window) override;
    bool CloseHostWindow(const THostWindow& window) override;
};

// The channel first; then X11 when a display can be opened (DISPLAY set).
class TDefaultHostLocator : public THostLocator {
public:
    TDefaultHostLocator();
    ~TDefaultHostLocator() override;
    THostWindow FindHostWindow(const QString& className) override;
    bool ActivateHostWindow(const THostWindow& window) override;
    bool CloseHostWindow(const THostWindow& window) override;

private:
    THostLocator* x11();
    TChannelHostLocator fChannel;
    std::unique_ptr<THostLocator> fX11;
    bool fX11Tried = false;
};

} // namespace platform
