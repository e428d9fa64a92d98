#pragma once
// The host's site: every object the host creates gets it with SetSite, and
// the object's messages come here instead of onto the screen.
#include "platform/com/object.h"
#include "platform/com/site.h"

#include <functional>

namespace host {

using namespace platform::com;

class HostSite final : public ComObject<HostSite, IHostMessageSite> {
public:
    // Answers a message: S_OK with the modal result, or S_FALSE to let the
    // object show its own box.
    using Handler = std::function<HRESULT(const SiteMessage& message, std::int32_t* result)>;

    explicit HostSite(Handler handler) : ComObject(nullptr, {}), handler_(std::move(handler)) {}

    HRESULT ShowMessage(BSTR caption, BSTR text, std::int32_t kind, std::uint32_t buttons, std::int32_t helpContext,
                        std::int32_t defaultButton, std::int32_t* result) override;

private:
    Handler handler_;
};

} // namespace host
