/*
 * Finds a host and passes it requests by one of two routes, recorded in the returned window's kind
 * so that later calls take the same route. The X11 locator is created on first need and kept for
 * the object's lifetime.
 */
#include "platform/os/host_locator.h"

#include "platform/os/host_channel.h"
#include "platform/os/x11_host_locator.h"

#include <cstdlib>

namespace platform {

THostWindow TChannelHostLocator::FindHostWindow(const QString& className)
{
    for (const QString& path : FindHostSockets(className)) {
        // A socket file can outlive its process, so only one that accepts counts.
        if (HostSocketAccepts(path))
            return THostWindow{THostWindow::Kind::Channel, path, 0};
    }
    return {};
}

bool TChannelHostLocator::ActivateHostWindow(const THostWindow& window)
{
    return window.kind == THostWindow::Kind::Channel && SendHostRequest(window.socketPath, "ACTIVATE");
}

bool TChannelHostLocator::CloseHostWindow(const THostWindow& window)
{
    return window.kind == THostWindow::Kind::Channel && SendHostRequest(window.socketPath, "CLOSE");
}

TDefaultHostLocator::TDefaultHostLocator() = default;
TDefaultHostLocator::~TDefaultHostLocator() = default;

THostLocator* TDefaultHostLocator::x11()
{
    if (!fX11Tried) {
        // Set before the attempt, so a failure is remembered and DISPLAY is looked at only once.
        fX11Tried = true;
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            fX11 = TX11HostLocator::Open();
    }
    return fX11.get();
}

THostWindow TDefaultHostLocator::FindHostWindow(const QString& className)
{
    // A channel hit returns before any X11 connection is attempted.
    if (THostWindow w = fChannel.FindHostWindow(className))
        return w;
    if (THostLocator* x = x11())
        return x->FindHostWindow(className);
    return {};
}

bool TDefaultHostLocator::ActivateHostWindow(const THostWindow& window)
{
    // Without an X11 locator the answer is false.
    if (window.kind == THostWindow::Kind::X11)
        return x11() && x11()->ActivateHostWindow(window);
    return fChannel.ActivateHostWindow(window);
}

bool TDefaultHostLocator::CloseHostWindow(const THostWindow& window)
{
    if (window.kind == THostWindow::Kind::X11)
        return x11() && x11()->CloseHostWindow(window);
    return fChannel.CloseHostWindow(window);
}

} // namespace platform
