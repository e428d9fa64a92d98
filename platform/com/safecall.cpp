/*
 * Turns a caught exception into a failure HRESULT and error details for the caller.
 * HandleSafecallException gets the report from ReportException, stores it and returns its code.
 * The context's translator looks first; the standard rules apply when there is none or it answers
 * false.
 */
#include "platform/com/safecall.h"

#include "platform/com/error_info.h"

namespace platform::com {

EOleSysError::EOleSysError(const QString& message, HRESULT errorCode, std::uint32_t helpContext)
    : std::runtime_error(message.toStdString()), message_(message), errorCode_(errorCode), helpContext_(helpContext)
{
}

ExceptionReport ReportException(const SafecallContext& context, const std::exception_ptr& error) noexcept
{
    ExceptionReport report;
    try {
        if (context.Translator && context.Translator(error, report)) {
            // A success code here would make the caught exception look like a normal return.
            if (!FAILED(report.ErrorCode))
                report.ErrorCode = E_UNEXPECTED;
            return report;
        }
        // Drops whatever the translator filled in before answering false.
        report = ExceptionReport{};
        try {
            std::rethrow_exception(error);
        } catch (const EOleSysError& e) {
            report.Message = e.Message();
            report.HelpContext = e.HelpContext();
            report.ErrorCode = FAILED(e.ErrorCode()) ? e.ErrorCode() : E_UNEXPECTED;
        } catch (const std::exception& e) {
            report.Message = QString::fromUtf8(e.what());
        } catch (...) {
            report.Message = QStringLiteral("Unknown exception");
        }
    } catch (...) {
        // Building the report itself threw, for example from lack of memory; the defaults leave
        // E_UNEXPECTED without a message.
        report = ExceptionReport{};
    }
    return report;
}

HRESULT HandleSafecallException(const SafecallContext& context, const std::exception_ptr& error) noexcept
{
    const ExceptionReport report = ReportException(context, error);
    try {
        SetErrorDetails({context.ProgId, report.Message, context.HelpFile, report.HelpContext, {}});
    } catch (...) {
        // No memory for the error info: the code alone must do.
    }
    return report.ErrorCode;
}

} // namespace platform::com
