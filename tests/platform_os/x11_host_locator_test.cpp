// The X11 way to a host window, against a real X server: the test starts
// Xvfb itself (on a display it picks) and is skipped when Xvfb cannot start.
#include "platform/os/x11_host_locator.h"

#include "xvfb_server.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

using namespace platform;

namespace {

// The test's own client: makes windows and plays the window manager.
struct Client {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_ewmh_connection_t ewmh {};

    explicit Client(const char* display)
    {
        c = xcb_connect(display, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr);
    }
    ~Client()
    {
        xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(c);
    }

    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }

    // A mapped top-level window with WM_CLASS "instance\0cls\0".
    xcb_window_t window(const char* cls, bool deleteProtocol)
    {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        QByteArray wmClass = QByteArray("planquill-host") + '\0' + cls + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(wmClass.size()), wmClass.constData());
        if (deleteProtocol) {
            const xcb_atom_t del = atom("WM_DELETE_WINDOW");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, ewmh.WM_PROTOCOLS, XCB_ATOM_ATOM, 32, 1, &del);
        }
        xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }

    // The next client message (within a few seconds), or a zeroed one.
    xcb_client_message_event_t nextClientMessage()
    {
        xcb_flush(c);
        pollfd p {xcb_get_file_descriptor(c), POLLIN, 0};
        for (int round = 0; round < 100; ++round) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
                const bool message = (ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE;
                xcb_client_message_event_t copy {};
                if (message)
                    copy = *reinterpret_cast<xcb_client_message_event_t*>(ev);
                std::free(ev);
                if (message)
                    return copy;
            }
            ::poll(&p, 1, 50);
        }
        return {};
    }
};

} // namespace

TEST(X11HostLocator, RealWindowsUnderXvfb)
{
    ostest::Xvfb server;
    if (!server.ok())
        GTEST_SKIP() << server.why();
    Client app(server.display());
    ASSERT_FALSE(xcb_connection_has_error(app.c));

    // No window manager: the root window's children are the top-level windows.
    app.window("XlMainX", true);
    app.window("Other", true);
    const xcb_window_t host = app.window("XlMain", true);
    const xcb_window_t bare = app.window("Bare", false);

    auto locator = TX11HostLocator::Open(server.display());
    ASSERT_TRUE(locator);
    EXPECT_FALSE(locator->FindHostWindow(QStringLiteral("Xl")));
    EXPECT_FALSE(locator->FindHostWindow(QStringLiteral("xlmain")));
    const THostWindow found = locator->FindHostWindow(QStringLiteral("XlMain"));
    ASSERT_EQ(found.kind, THostWindow::Kind::X11);
    EXPECT_EQ(found.window, host);
    EXPECT_TRUE(locator->ActivateHostWindow(found));

    // Without _NET_CLOSE_WINDOW support the window gets WM_DELETE_WINDOW.
    ASSERT_TRUE(locator->CloseHostWindow(found));
    const xcb_client_message_event_t msg = app.nextClientMessage();
    EXPECT_EQ(msg.window, host);
    EXPECT_EQ(msg.type, app.ewmh.WM_PROTOCOLS);
    EXPECT_EQ(msg.data.data32[0], app.atom("WM_DELETE_WINDOW"));
    // A window without the protocol is left alone.
    EXPECT_FALSE(locator->CloseHostWindow(THostWindow{THostWindow::Kind::X11, QString(), bare}));

    // The host obeys: its window goes, and the locator no longer finds it.
    xcb_destroy_window(app.c, host);
    xcb_flush(app.c);
    free(xcb_get_input_focus_reply(app.c, xcb_get_input_focus(app.c), nullptr));
    EXPECT_FALSE(locator->FindHostWindow(QStringLiteral("XlMain")));
    EXPECT_FALSE(locator->CloseHostWindow(found));
    EXPECT_FALSE(locator->ActivateHostWindow(found));
}

TEST(X11HostLocator, WindowManagerListAndRequests)
{
    ostest::Xvfb server;
    if (!server.ok())
        GTEST_SKIP() << server.why();
    Client wm(server.display());
    ASSERT_FALSE(xcb_connection_has_error(wm.c));
    const xcb_window_t unlisted = wm.window("XlMain", true);
    const xcb_window_t listed = wm.window("XlMain", true);
    // Play the window manager: list one window, support the close request,
    // and receive the requests sent to the root window.
    xcb_ewmh_set_client_list(&wm.ewmh, 0, 1, const_cast<xcb_window_t*>(&listed));
    xcb_atom_t supported[] = {wm.ewmh._NET_CLIENT_LIST, wm.ewmh._NET_ACTIVE_WINDOW, wm.ewmh._NET_CLOSE_WINDOW};
    xcb_ewmh_set_supported(&wm.ewmh, 0, 3, supported);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(wm.c, wm.screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(wm.c);
    free(xcb_get_input_focus_reply(wm.c, xcb_get_input_focus(wm.c), nullptr));

    auto locator = TX11HostLocator::Open(server.display());
    ASSERT_TRUE(locator);
    const THostWindow found = locator->FindHostWindow(QStringLiteral("XlMain"));
    EXPECT_EQ(found.window, listed);
    EXPECT_NE(found.window, unlisted);

    ASSERT_TRUE(locator->ActivateHostWindow(found));
    xcb_client_message_event_t msg = wm.nextClientMessage();
    EXPECT_EQ(msg.type, wm.ewmh._NET_ACTIVE_WINDOW);
    EXPECT_EQ(msg.window, listed);

    ASSERT_TRUE(locator->CloseHostWindow(found));
    msg = wm.nextClientMessage();
    EXPECT_EQ(msg.type, wm.ewmh._NET_CLOSE_WINDOW);
    EXPECT_EQ(msg.window, listed);
}
