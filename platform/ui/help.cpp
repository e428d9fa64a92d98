/*
 * Holds the one installed help provider in a function-local static and forwards help requests to
 * it, answering false without calling it when the file name is empty.
 */
#include "platform/ui/help.h"

namespace platform {

namespace {
std::unique_ptr<HelpProvider>& slot()
{
    static std::unique_ptr<HelpProvider> provider;
    return provider;
}
} // namespace

// A pointer obtained earlier from CurrentHelpProvider() is invalid after this call.
void SetHelpProvider(std::unique_ptr<HelpProvider> provider) { slot() = std::move(provider); }
HelpProvider* CurrentHelpProvider() { return slot().get(); }

bool ShowHelpContext(const QString& helpFile, int context)
{
    if (!slot() || helpFile.isEmpty())
        return false;
    return slot()->ShowHelpContext(helpFile, context);
}

bool ShowHelpIndex(const QString& helpFile)
{
    if (!slot() || helpFile.isEmpty())
        return false;
    return slot()->ShowHelpIndex(helpFile);
}

} // namespace platform
