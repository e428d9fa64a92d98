#pragma once
// Context help. Components name a help file and a context number; the
// provider installed here opens the help. Without a provider help requests
// are answered with false, so nothing opens in tests.
#include <QString>

#include <memory>

namespace platform {

class HelpProvider {
public:
    virtual ~HelpProvider() = default;
    // Shows the topic `context` of `helpFile`; true when help was shown.
    virtual bool ShowHelpContext(const QString& helpFile, int context) = 0;
    // Shows the index of `helpFile`; true when it was shown. Providers
    // without an index answer false.
    virtual bool ShowHelpIndex(const QString& helpFile)
    {
        (void)helpFile;
        return false;
    }
};

// Installs the provider (replacing and destroying the previous one); null
// removes it.
void SetHelpProvider(std::unique_ptr<HelpProvider> provider);
HelpProvider* CurrentHelpProvider();
// Passes the request to the provider; false without one or with no file.
bool ShowHelpContext(const QString& helpFile, int context);
// Passes an index request to the provider; false without one or with no file.
bool ShowHelpIndex(const QString& helpFile);

} // namespace platform
