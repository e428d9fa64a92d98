#pragma once
// A component's link to its host: the site the host gives with SetSite, and
// messages asked through it.
//   SiteHolder site;                      (a member of the component)
//   HRESULT SetSite(IUnknown* s) override { return site.Set(s); }
//   auto answer = site.Ask({u"Caption", u"Text", msg::Confirmation, msg::Bit(msg::Yes) | msg::Bit(msg::No)});
//   if (!answer) answer = ShowOwnBox(...);   // no site, or the site said "show your own box"
#include "platform/com/interfaces.h"

#include <QString>

#include <optional>

namespace platform::com {

struct SiteMessage {
    QString Caption;
    QString Text;
    std::int32_t Kind = msg::Information;
    std::uint32_t Buttons = msg::Bit(msg::OK);
    std::int32_t HelpContext = 0;
    std::int32_t DefaultButton = msg::Close;
};

class SiteHolder {
public:
    HRESULT Set(IUnknown* site);
    HRESULT Get(const IID& iid, void** object) const;
    IUnknown* Site() const { return site_.Get(); }
    // The site's answer (a modal result), or nullopt when there is no site
    // offering IHostMessageSite or it answers anything but S_OK.
    std::optional<std::int32_t> Ask(const SiteMessage& message) const;

private:
    ComPtr<IUnknown> site_;
};

} // namespace platform::com
