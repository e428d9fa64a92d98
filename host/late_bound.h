#pragma once
// Late-bound calls by member name, and how the host writes values and
// results in its log.
//   "text" -> "\"text\"" (quotes and backslashes escaped, line breaks as \n)
//   5, 2.5, True, False, Empty; an error value as Error(0x80004005)
//   S_OK; DISP_E_EXCEPTION (E_FAIL); 0x80001234 when the code has no name
#include "platform/com/error_info.h"
#include "platform/com/interfaces.h"
#include "platform/com/variant.h"

#include <QString>

#include <optional>
#include <vector>

namespace host {

using namespace platform::com;

QString FormatValue(const VARIANT& value);
QString QuoteText(const QString& text);
// The code's name, else its hex form.
QString FormatHResult(HRESULT hr);

struct CallOutcome {
    HRESULT Hr = S_OK;
    // The member's own code: EXCEPINFO's scode for DISP_E_EXCEPTION, else Hr.
    HRESULT Code = S_OK;
    Variant Result;
    std::optional<ErrorDetails> Error;
};

// Looks the name up and invokes it. Arguments left to right; a put passes
// its value last. BYREF arguments are written back by the member. The object
// is held for the call, so a release during it frees it only afterwards.
CallOutcome CallByName(IDispatch* object, const QString& name, std::uint16_t flags, std::vector<VARIANT> args);

// "DISP_E_EXCEPTION (E_FAIL) \"text\" [source X, help file Y, help context 5]"
QString FormatOutcome(const CallOutcome& outcome);

} // namespace host
