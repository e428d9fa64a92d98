/*
 * Holds a component's reference to its host and goes through it to fetch interfaces or to have the
 * host show a message.
 */
#include "platform/com/site.h"

namespace platform::com {

HRESULT SiteHolder::Set(IUnknown* site)
{
    site_ = ComPtr<IUnknown>(site);
    return S_OK;
}

HRESULT SiteHolder::Get(const IID& iid, void** object) const
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!site_)
        return E_FAIL;
    return site_->QueryInterface(iid, object);
}

std::optional<std::int32_t> SiteHolder::Ask(const SiteMessage& m) const
{
    const auto host = site_.As<IHostMessageSite>();
    if (!host)
        return std::nullopt;
    Bstr caption(m.Caption);
    Bstr text(m.Text);
    std::int32_t result = 0;
    // S_FALSE would pass a SUCCEEDED test, so the comparison with S_OK itself turns it into
    // nullopt.
    if (host->ShowMessage(caption.Get(), text.Get(), m.Kind, m.Buttons, m.HelpContext, m.DefaultButton, &result) != S_OK)
        return std::nullopt;
    return result;
}

} // namespace platform::com
