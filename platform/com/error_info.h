#pragma once
// Error information: the description of the last failure, one slot per
// thread. A server that fails a call stores it before it returns; the caller
// on the same thread takes it. The slot lives in this library, of which a
// process holds one copy, so it crosses from a server library to its caller.
//   SetErrorDetails({.Source = "Srv.Obj", .Description = "No drawing"});
//   ... later on the same thread:
//   auto d = TakeErrorDetails();   // d->Description == "No drawing"; the slot is empty again
#include "platform/com/interfaces.h"

#include <QString>

#include <optional>

namespace platform::com {

// A new error info object, empty, with one reference.
HRESULT CreateErrorInfo(ICreateErrorInfo** info);
// Replaces this thread's error info (null clears it); `reserved` must be 0.
HRESULT SetErrorInfo(std::uint32_t reserved, IErrorInfo* info);
// Takes this thread's error info: S_OK and the object (the slot is emptied),
// or S_FALSE and null when there is none.
HRESULT GetErrorInfo(std::uint32_t reserved, IErrorInfo** info);

struct ErrorDetails {
    QString Source;
    QString Description;
    QString HelpFile;
    std::uint32_t HelpContext = 0;
    GUID Guid{};
    bool operator==(const ErrorDetails&) const = default;
};

// Builds an error info object from details and stores it for this thread.
void SetErrorDetails(const ErrorDetails& details);
// Takes this thread's error info as details (the slot is emptied).
std::optional<ErrorDetails> TakeErrorDetails();
// Reads this thread's error info as details and leaves it in place.
std::optional<ErrorDetails> PeekErrorDetails();
ErrorDetails ReadErrorDetails(IErrorInfo* info);

} // namespace platform::com
