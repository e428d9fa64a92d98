#pragma once
// The X11 way to a host window (see platform/os/host_locator.h): its own
// connection to the display through xcb.
//
// Top-level windows: _NET_CLIENT_LIST of the root window when the window
// manager keeps it, else the root window's children. A window matches when
// the class part of its WM_CLASS equals the class name exactly.
// Activate: a _NET_ACTIVE_WINDOW request to the root window, and the window
// raised. Close: a _NET_CLOSE_WINDOW request when the root window's
// _NET_SUPPORTED lists it, else a WM_DELETE_WINDOW client message when the
// window's WM_PROTOCOLS holds it; a window with neither is left alone.
// Example:
//   if (auto x = TX11HostLocator::Open(":99")) x->FindHostWindow("XlMain");
#include "platform/os/host_locator.h"

#include <memory>

namespace platform {

class TX11HostLocator : public THostLocator {
public:
    // Connects to the display (null: $DISPLAY); null when it cannot.
    static std::unique_ptr<TX11HostLocator> Open(const char* display = nullptr);
    ~TX11HostLocator() override;
    TX11HostLocator(const TX11HostLocator&) = delete;
    TX11HostLocator& operator=(const TX11HostLocator&) = delete;

    THostWindow FindHostWindow(const QString& className) override;
    bool ActivateHostWindow(const THostWindow& window) override;
    bool CloseHostWindow(const THostWindow& window) override;

private:
    struct Impl;
    explicit TX11HostLocator(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace platform
