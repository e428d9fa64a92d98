/*
 * Ties an object's lifetime to its module's object count, if it has a module, and records the
 * creating thread.
 */
#include "platform/com/object.h"

#include "platform/com/server.h"

namespace platform::com {

ObjectRoot::ObjectRoot(ServerModule* module, SafecallContext context)
    : module_(module), context_(std::move(context)), thread_(std::this_thread::get_id())
{
    if (module_)
        module_->ObjectCreated();
}

ObjectRoot::~ObjectRoot()
{
    if (module_)
        module_->ObjectDestroyed();
}

} // namespace platform::com
