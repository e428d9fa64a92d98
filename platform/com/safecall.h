#pragma once
// The safecall rule: no C++ exception crosses a component boundary.
//
// Every member a component offers runs inside SafeCall. An exception that
// ends the member is turned into a failure HRESULT, and error info is stored
// for the calling thread: description = the exception's message, source =
// the object's ProgID, the component's help file and the exception's help
// context. The HRESULT is the exception's own failure code when it carries
// one (EOleSysError, or what the component's translator reports), else
// E_UNEXPECTED.
//   return SafeCall(context, [&] { form->Load(text); });   // S_OK, or the mapped failure
#include "platform/com/types.h"

#include <QString>

#include <exception>
#include <stdexcept>
#include <type_traits>

namespace platform::com {

// An exception that carries its own HRESULT.
class EOleSysError : public std::runtime_error {
public:
    EOleSysError(const QString& message, HRESULT errorCode, std::uint32_t helpContext = 0);
    QString Message() const { return message_; }
    HRESULT ErrorCode() const { return errorCode_; }
    std::uint32_t HelpContext() const { return helpContext_; }

private:
    QString message_;
    HRESULT errorCode_;
    std::uint32_t helpContext_;
};

struct ExceptionReport {
    QString Message;
    std::uint32_t HelpContext = 0;
    HRESULT ErrorCode = E_UNEXPECTED;
};

// A component's translator for its own exception base: rethrows the
// exception to look at it, fills the report and answers true; false for
// exceptions it does not know. It must not throw.
using ExceptionTranslator = bool (*)(const std::exception_ptr& error, ExceptionReport& report);

struct SafecallContext {
    QString ProgId;
    QString HelpFile;
    ExceptionTranslator Translator = nullptr;
};

// What an exception reports under the context's translator.
ExceptionReport ReportException(const SafecallContext& context, const std::exception_ptr& error) noexcept;
// Stores the error info of an exception and returns its HRESULT.
HRESULT HandleSafecallException(const SafecallContext& context, const std::exception_ptr& error) noexcept;

// Runs fn: S_OK when it returns (void), its HRESULT when it returns one; an
// exception becomes its failure code with error info.
template <class Fn>
HRESULT SafeCall(const SafecallContext& context, Fn&& fn) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
            fn();
            return S_OK;
        } else {
            return fn();
        }
    } catch (...) {
        return HandleSafecallException(context, std::current_exception());
    }
}

} // namespace platform::com
