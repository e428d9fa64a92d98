/*
 * Finds, raises and closes another program's top-level window over an xcb connection of its own.
 * Open builds the connection, the EWMH atoms and the root window in that order, and gives out a
 * locator only when all of them are there. The search compares window classes and returns a window
 * id; activating and closing first ask the server whether that id still exists, then send requests
 * and flush. Success from those two means the requests were written, not that the window manager
 * or the program acted on them.
 */
#include "platform/os/x11_host_locator.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

// Owns the connection and what depends on it. Open can drop a half-built Impl at any step, and the
// destructor releases just what was set up.
struct TX11HostLocator::Impl {
    xcb_connection_t* c = nullptr;
    xcb_ewmh_connection_t ewmh {};
    bool ewmhReady = false;
    int screen = 0;
    xcb_window_t root = 0;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;

    // The EWMH data is wiped only after its replies arrived, and before the connection it refers
    // to is closed. A connection in error state is still an object that needs xcb_disconnect.
    ~Impl()
    {
        if (ewmhReady)
            xcb_ewmh_connection_wipe(&ewmh);
        if (c)
            xcb_disconnect(c);
    }

    // The 0 asks the server to create the atom if it does not exist yet. A failed request gives
    // XCB_ATOM_NONE, and free accepts the null reply.
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    std::vector<xcb_window_t> topLevels()
    {
        std::vector<xcb_window_t> list;
        xcb_ewmh_get_windows_reply_t clients;
        if (xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screen), &clients, nullptr)) {
            list.assign(clients.windows, clients.windows + clients.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&clients);
            // An empty client list is treated like a missing one, and the root window's children
            // are used instead.
            if (!list.empty())
                return list;
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            list.assign(children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return list;
    }

    // The class part of WM_CLASS ("instance\0class\0").
    QByteArray wmClass(xcb_window_t w)
    {
        // The length counts 4-byte units, so up to 1024 bytes of the property are read.
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        QByteArray cls;
        if (r && r->format == 8) {
            const QByteArray value(static_cast<const char*>(xcb_get_property_value(r)),
                                   xcb_get_property_value_length(r));
            // For "xl\0XlMain\0" the first NUL is at 2, the rest is "XlMain\0", and cutting at its
            // NUL leaves "XlMain". Without any NUL there is no class part and the result stays
            // empty.
            const qsizetype nul = value.indexOf('\0');
            if (nul >= 0) {
                cls = value.mid(nul + 1);
                const qsizetype end = cls.indexOf('\0');
                if (end >= 0)
                    cls.truncate(end);
            }
        }
        std::free(r);
        return cls;
    }

    // Asks the server, because a window found earlier may have been destroyed since. A failed
    // request gives a null reply.
    bool exists(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t* r =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool ok = r != nullptr;
        std::free(r);
        return ok;
    }

    // Collects the reply for the cookie and looks for one atom in it. A missing property counts as
    // not listed; a reply that was read has to be wiped.
    bool listsAtom(xcb_get_property_cookie_t cookie, xcb_atom_t wanted)
    {
        xcb_ewmh_get_atoms_reply_t atoms;
        if (!xcb_ewmh_get_atoms_reply(&ewmh, cookie, &atoms, nullptr))
            return false;
        bool found = false;
        for (uint32_t i = 0; i < atoms.atoms_len; ++i)
            found = found || atoms.atoms[i] == wanted;
        xcb_ewmh_get_atoms_reply_wipe(&atoms);
        return found;
    }
};

TX11HostLocator::TX11HostLocator(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
TX11HostLocator::~TX11HostLocator() = default;

std::unique_ptr<TX11HostLocator> TX11HostLocator::Open(const char* display)
{
    auto impl = std::make_unique<Impl>();
    impl->c = xcb_connect(display, &impl->screen);
    if (!impl->c || xcb_connection_has_error(impl->c))
        return nullptr;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(impl->c, &impl->ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&impl->ewmh, cookies, nullptr))
        return nullptr;
    impl->ewmhReady = true; // on failure the library frees what it allocated itself
    // The screen number comes from the display name, so it is checked before it indexes the
    // screens array.
    if (impl->screen < 0 || impl->screen >= impl->ewmh.nb_screens)
        return nullptr;
    impl->root = impl->ewmh.screens[impl->screen]->root;
    impl->wmDeleteWindow = impl->atom("WM_DELETE_WINDOW");
    return std::unique_ptr<TX11HostLocator>(new TX11HostLocator(std::move(impl)));
}

THostWindow TX11HostLocator::FindHostWindow(const QString& className)
{
    const QByteArray wanted = className.toUtf8();
    // wmClass returns an empty string for a window without a class, so an empty name would match
    // the first such window.
    if (wanted.isEmpty())
        return {};
    for (xcb_window_t w : d->topLevels()) {
        if (d->wmClass(w) == wanted)
            return THostWindow{THostWindow::Kind::X11, QString(), w};
    }
    return {};
}

bool TX11HostLocator::ActivateHostWindow(const THostWindow& window)
{
    if (window.kind != THostWindow::Kind::X11 || !d->exists(window.window))
        return false;
    // The request leaves focus to the window manager; the stacking change below asks for the
    // window to be raised as well.
    xcb_ewmh_request_change_active_window(&d->ewmh, d->screen, window.window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_NONE);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(d->c, window.window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    return xcb_flush(d->c) > 0;
}

bool TX11HostLocator::CloseHostWindow(const THostWindow& window)
{
    if (window.kind != THostWindow::Kind::X11 || !d->exists(window.window))
        return false;
    // A window manager that does not list _NET_CLOSE_WINDOW may ignore the request, so the window
    // is then asked directly, provided it takes part in WM_DELETE_WINDOW.
    if (d->listsAtom(xcb_ewmh_get_supported(&d->ewmh, d->screen), d->ewmh._NET_CLOSE_WINDOW)) {
        xcb_ewmh_request_close_window(&d->ewmh, d->screen, window.window, XCB_CURRENT_TIME,
                                      XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        return xcb_flush(d->c) > 0;
    }
    const xcb_get_property_cookie_t protocols =
        xcb_get_property(d->c, 0, window.window, d->ewmh.WM_PROTOCOLS, XCB_ATOM_ATOM, 0, 64);
    if (d->wmDeleteWindow == XCB_ATOM_NONE || !d->listsAtom(protocols, d->wmDeleteWindow))
        return false;
    xcb_client_message_event_t ev {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window.window;
    ev.type = d->ewmh.WM_PROTOCOLS;
    ev.data.data32[0] = d->wmDeleteWindow;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server sends the event to the client that created the window,
    // which then decides itself whether to close.
    xcb_send_event(d->c, 0, window.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    return xcb_flush(d->c) > 0;
}

} // namespace platform
