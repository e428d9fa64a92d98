// The host's side of the control channel: requests from another program of
// this user raise the window or close it like the window manager's close.
#include "host/host_window.h"

#include "platform/os/host_channel.h"

#include "platform_os/os_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

TEST(HostControlChannel, CloseEndsARunningModalLoopThenClosesTheWindow)
{
    ostest::ScopedRuntimeDir runtime;
    host::HostWindow window;
    int released = 0;
    window.OnClose = [&] { ++released; };
    platform::THostChannelServer channel;
    host::ServeControlChannel(window, channel);
    ASSERT_TRUE(channel.Listen(QStringLiteral("XlMain")));
    window.show();

    // A modal dialog of the window is open when the request comes.
    QDialog dialog(&window);
    QTimer::singleShot(0, &dialog, [&] { EXPECT_TRUE(platform::SendHostRequest(channel.SocketPath(), "CLOSE")); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] { dialog.done(99); });
    guard.start(20000);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_TRUE(ostest::pumpUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(released, 1);
}

TEST(HostControlChannel, ActivateShowsAMinimizedWindow)
{
    ostest::ScopedRuntimeDir runtime;
    host::HostWindow window;
    platform::THostChannelServer channel;
    host::ServeControlChannel(window, channel);
    ASSERT_TRUE(channel.Listen(QStringLiteral("XlMain")));
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    ASSERT_TRUE(platform::SendHostRequest(channel.SocketPath(), "ACTIVATE"));
    ASSERT_TRUE(ostest::pumpUntil([&] { return !window.isMinimized(); }));
    EXPECT_TRUE(window.isVisible());
}
