// Error info slots per thread and the message-site numbering.
#include "platform/com/error_info.h"
#include "platform/com/interfaces.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform::com;

namespace {

TEST(ErrorInfo, OneSlotPerThreadTakenOnce)
{
    SetErrorDetails({QStringLiteral("Main.Source"), QStringLiteral("main failure"), QStringLiteral("main.chm"), 42, {}});
    std::optional<ErrorDetails> seenByWorker;
    std::optional<ErrorDetails> workerOwn;
    // The worker peeks before setting anything, so it must see nothing although the main thread's
    // slot is full. The last details it sets are left in place on purpose, for the thread's end to
    // release.
    std::thread worker([&] {
        seenByWorker = PeekErrorDetails();
        SetErrorDetails({QStringLiteral("Worker"), QStringLiteral("worker failure"), {}, 0, {}});
        workerOwn = TakeErrorDetails();
        SetErrorDetails({QStringLiteral("Left"), QStringLiteral("released when the thread ends"), {}, 0, {}});
    });
    // The join has to come before the two optionals are read; until then the worker may still be
    // writing them.
    worker.join();
    EXPECT_FALSE(seenByWorker);
    ASSERT_TRUE(workerOwn);
    EXPECT_EQ(workerOwn->Description, QStringLiteral("worker failure"));

    // The main thread's details are unchanged, although the worker filled its own slot twice and
    // emptied it once.
    const auto mine = TakeErrorDetails();
    ASSERT_TRUE(mine);
    EXPECT_EQ(*mine, (ErrorDetails{QStringLiteral("Main.Source"), QStringLiteral("main failure"),
                                   QStringLiteral("main.chm"), 42, {}}));
    EXPECT_FALSE(TakeErrorDetails()); // taken once

    // A non-null start value proves that the call clears the pointer when the slot is empty.
    IErrorInfo* none = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);
}

TEST(ErrorInfo, ObjectRoundTripAndReplacement)
{
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
    const GUID g = IDispatch::Iid;
    create->SetGUID(g);
    create->SetDescription(u"first");
    // A null source is accepted and reads back as empty text below.
    create->SetSource(nullptr);
    auto info = create.As<IErrorInfo>();
    ASSERT_TRUE(info);
    // The first parameter is reserved and must be 0.
    EXPECT_EQ(SetErrorInfo(1, info.Get()), E_INVALIDARG);
    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
    SetErrorDetails({{}, QStringLiteral("second"), {}, 0, {}}); // replaces and releases the first
    const auto d = TakeErrorDetails();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Description, QStringLiteral("second"));
    // `info` holds its own reference, so the first object can still be read after the slot has let
    // it go.
    const ErrorDetails first = ReadErrorDetails(info.Get());
    EXPECT_EQ(first.Description, QStringLiteral("first"));
    EXPECT_EQ(first.Guid, g);
    EXPECT_TRUE(first.Source.isEmpty());
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
}

TEST(MessageSite, DefaultAnswerFollowsTheOfferedButtons)
{
    using namespace msg;
    // `buttons` is a set of bits, while `defaultButton` is a single button's plain number, not its
    // bit. `answer` uses a third numbering, the Windows dialog results, where OK is 1, Cancel 2,
    // Retry 4, Yes 6 and No 7.
    struct Case {
        std::uint32_t buttons;
        std::int32_t defaultButton;
        std::int32_t answer;
    };
    // An offered default wins even when it is not one of the four fallback buttons, as Retry
    // shows. With no buttons at all the answer is OK, 1.
    const Case cases[] = {
        {Bit(Yes) | Bit(No), No, 7},                 // the default button when offered
        {Bit(Yes) | Bit(No), Cancel, 6},             // a default not offered: first of Yes, No, OK, Cancel
        {Bit(OK) | Bit(Cancel), Close, 1},           // Close: no default
        {Bit(Cancel) | Bit(No), Close, 7},           // No comes before Cancel
        {Bit(Abort) | Bit(Retry) | Bit(Ignore), Close, 1}, // none of the four: OK
        {Bit(Abort) | Bit(Retry), Retry, 4},
        {0, 99, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultAnswer(c.buttons, c.defaultButton), c.answer) << ButtonsText(c.buttons).toStdString();
    EXPECT_EQ(ButtonsText(Bit(Yes) | Bit(NoToAll)), QStringLiteral("Yes,NoToAll"));
    EXPECT_EQ(ResultName(6), QStringLiteral("Yes"));
    // A number without a name is written as its digits. In the other direction digits are taken as
    // they are, names match in any case, and other text gives -1.
    EXPECT_EQ(ResultName(99), QStringLiteral("99"));
    EXPECT_EQ(ParseResult(u"cancel"), 2);
    EXPECT_EQ(ParseResult(u"13"), 13);
    EXPECT_EQ(ParseResult(u"Later"), -1);
    EXPECT_EQ(KindName(Confirmation), QStringLiteral("Confirmation"));
}

} // namespace
