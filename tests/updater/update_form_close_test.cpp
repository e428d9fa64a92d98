// Closing the host before the update: through the fake locator with the
// tick count, and through a stub host serving the real control channel.
#include "updater_fixture.h"

#include "platform/os/host_channel.h"

#include "platform_os/os_test_support.h"


using namespace updatertest;

TEST_F(UpdaterTest, HostThatClosesOnRequest)
{
    TForm1& f = make(Args(QStringLiteral("/u/setup.run")));
    locator->present = true;
    locator->closeAfter = 3; // gone at the fourth look after the request
    // Showing the form finds the host, brings it to the front and sends the close request. From
    // then on the form only looks again at each tick.
    showAndSettle();
    EXPECT_EQ(f.lblClose->text(), QStringLiteral("Closing Quorvane Estimator.  If prompted, please save your work."));
    EXPECT_EQ(locator->lastClass, QStringLiteral("XlMain"));
    EXPECT_EQ(locator->activates, 1);
    EXPECT_EQ(locator->closes, 1);
    EXPECT_TRUE(f.WaitingForHost());
    EXPECT_EQ(ticks->Interval(), 10);
    // OK waits for the host.
    f.btnOK->click();
    // While the host is still there, OK must not turn the page, or the download could start with
    // the program running.
    EXPECT_EQ(f.FMessageState, tumsShow);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ticks->Tick());
    EXPECT_TRUE(f.WaitingForHost());
    // Only looks that still find the host are counted, so the fourth tick, which finds it gone,
    // leaves the count at 3.
    EXPECT_EQ(f.FCloseCount, 3);
    ASSERT_TRUE(ticks->Tick());
    EXPECT_FALSE(ticks->Active());
    EXPECT_FALSE(f.WaitingForHost());
    EXPECT_TRUE(f.HostClosed());
    // The host's end does not start the update. The form returns to its first page and waits for
    // OK.
    EXPECT_EQ(f.FMessageState, tumsShow);
    EXPECT_TRUE(f.lblClose->text().startsWith(QStringLiteral("Please save your work and close Quorvane Estimator.")));
    settle();
    EXPECT_FALSE(f.Finished());
    EXPECT_TRUE(presenter->Log.empty());
}

TEST_F(UpdaterTest, HostThatIgnoresTheRequestEndsTheProgramSilently)
{
    TForm1& f = make(Args(QStringLiteral("/u/setup.run")));
    locator->present = true;
    locator->closeAfter = -1;
    showAndSettle();
    // One tick short of the limit, 1499 of 1500, the form must still be waiting. The settle that
    // follows would carry out an early close if one were pending.
    for (int i = 0; i < TForm1::kTickLimit - 1; ++i)
        ASSERT_TRUE(ticks->Tick());
    EXPECT_TRUE(f.WaitingForHost());
    settle();
    EXPECT_FALSE(f.Finished());
    ASSERT_TRUE(ticks->Tick());
    EXPECT_EQ(f.FCloseCount, 1500);
    // A false result means the tick source has stopped, so nothing is counted after the limit.
    EXPECT_FALSE(ticks->Tick());
    settle();
    EXPECT_TRUE(f.Finished());
    EXPECT_FALSE(f.HostClosed());
    EXPECT_TRUE(presenter->Log.empty());
    EXPECT_TRUE(elevator->started.isEmpty());
    // The request is sent once and not repeated at each tick.
    EXPECT_EQ(locator->closes, 1);
}

TEST_F(UpdaterTest, StubHostsServingTheChannel)
{
    for (bool obeys : {true, false}) {
        SCOPED_TRACE(obeys);
        // Declared before the host, so it is destroyed after it and outlives the channel.
        ostest::ScopedRuntimeDir runtime;
        platform::THostChannelServer host;
        int closeRequests = 0, activateRequests = 0;
        host.OnActivate = [&] { ++activateRequests; };
        host.OnClose = [&] {
            ++closeRequests;
            if (obeys)
                host.Close();
        };
        // The name must equal the class name in the arguments, since that is how the locator finds
        // this host.
        ASSERT_TRUE(host.Listen(QStringLiteral("XlMain")));

        // The services are put together by hand to use the real locator. Only the ticks and the
        // elevator remain fakes.
        TUpdaterServices s;
        s.HostLocator = std::make_unique<platform::TChannelHostLocator>();
        auto t = std::make_unique<TManualTickSource>();
        // Taken before the move. The form owns the tick source afterwards, so the pointer is valid
        // only as long as the form lives.
        TManualTickSource* tick = t.get();
        s.Ticks = std::move(t);
        s.Elevator = std::make_unique<FakeElevator>();
        s.Http.UpdateServer = "updates.example.com";
        form = std::make_unique<TForm1>(Args(QStringLiteral("/u/setup.run")), std::move(s));
        showAndSettle();
        ASSERT_TRUE(form->WaitingForHost());
        EXPECT_EQ(activateRequests, 1);
        EXPECT_EQ(closeRequests, 1);
        int n = 0;
        // A host that obeys is gone at the first tick, which gives n = 1. One that does not uses
        // up all 1500 ticks, and the next call returns false and ends the loop.
        while (tick->Tick())
            ++n;
        settle();
        EXPECT_EQ(n, obeys ? 1 : TForm1::kTickLimit);
        EXPECT_EQ(form->HostClosed(), obeys);
        EXPECT_EQ(form->Finished(), !obeys);
        EXPECT_TRUE(presenter->Log.empty());
    }
}
