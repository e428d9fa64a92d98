/*
 * Passes a hosted object's message to the handler given at construction, refusing calls from a
 * foreign thread; the result is zeroed first, so a handler that sets none leaves 0.
 */
#include "host/host_site.h"

namespace host {

HRESULT HostSite::ShowMessage(BSTR caption, BSTR text, std::int32_t kind, std::uint32_t buttons,
                              std::int32_t helpContext, std::int32_t defaultButton, std::int32_t* result)
{
    if (!result)
        return E_POINTER;
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    *result = 0;
    if (!handler_)
        return S_FALSE;
    const SiteMessage m{QStringFromBstr(caption), QStringFromBstr(text), kind, buttons, helpContext, defaultButton};
    return SafeCall(SafecallContext{QStringLiteral("planquill-host"), {}, nullptr},
                    [&] { return handler_(m, result); });
}

} // namespace host
