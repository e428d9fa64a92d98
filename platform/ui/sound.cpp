/*
 * Turns aliases and file paths into calls on the current backend, which is created at first use.
 * The default backend opens its libcanberra context at its first sound and keeps either the open
 * context or the failure for its lifetime. Failures come back as false.
 */
#include "platform/ui/sound.h"

#include <QFileInfo>

#include <canberra.h>

#include <utility>

namespace platform {

// A linear search with an exact, case-sensitive match: "systemhand" finds nothing.
QString SoundThemeName(const QString& Alias)
{
    static const std::pair<const char*, const char*> kMap[] = {
        {"SystemAsterisk", "dialog-information"}, {"SystemQuestion", "dialog-question"},
        {"SystemHand", "dialog-error"},           {"SystemExclamation", "dialog-warning"},
        {"SystemExit", "service-logout"},         {"SystemStart", "service-login"},
        {".Default", "bell"},
    };
    for (const auto& [alias, name] : kMap)
        if (Alias == QLatin1String(alias))
            return QString::fromLatin1(name);
    return {};
}

// ---------------------------------------------------------------------------

struct CanberraSoundBackend::Context {
    ca_context* ctx = nullptr;
    ~Context()
    {
        if (ctx)
            ca_context_destroy(ctx);
    }
};

CanberraSoundBackend::CanberraSoundBackend() = default;
// Defined here because destroying the unique_ptr needs the complete Context type.
CanberraSoundBackend::~CanberraSoundBackend() = default;

bool CanberraSoundBackend::open()
{
    if (fContext)
        return true;
    // A failed attempt is remembered, so later sounds return at once; a server started afterwards
    // is not noticed by this object.
    if (fFailed)
        return false;
    // Stays local until every step has succeeded; on failure its destructor frees whatever context
    // was created.
    auto c = std::make_unique<Context>();
    // Only the sound server: without one the service stays silent rather
    // than grabbing the sound card directly.
    if (ca_context_create(&c->ctx) != CA_SUCCESS || ca_context_set_driver(c->ctx, "pulse") != CA_SUCCESS ||
        ca_context_change_props(c->ctx, CA_PROP_APPLICATION_NAME, "Planquill XL", nullptr) != CA_SUCCESS ||
        ca_context_open(c->ctx) != CA_SUCCESS) {
        fFailed = true;
        return false;
    }
    fContext = std::move(c);
    return true;
}

bool CanberraSoundBackend::PlayEvent(const QString& EventId)
{
    if (EventId.isEmpty() || !open())
        return false;
    const QByteArray id = EventId.toUtf8();
    // Success means the sound was accepted, not that it has finished. The null ends the list of
    // property pairs.
    return ca_context_play(fContext->ctx, 0, CA_PROP_EVENT_ID, id.constData(), nullptr) == CA_SUCCESS;
}

bool CanberraSoundBackend::PlayFile(const QString& Path)
{
    if (Path.isEmpty() || !open())
        return false;
    // Encodes the path as the file system expects it, which need not be UTF-8.
    const QByteArray file = QFile::encodeName(Path);
    return ca_context_play(fContext->ctx, 0, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr) == CA_SUCCESS;
}

bool RecordingSoundBackend::PlayEvent(const QString& EventId)
{
    Played << QStringLiteral("event:") + EventId;
    return true;
}

bool RecordingSoundBackend::PlayFile(const QString& Path)
{
    Played << QStringLiteral("file:") + Path;
    return true;
}

// ---------------------------------------------------------------------------

namespace {
std::unique_ptr<SoundBackend>& backendSlot()
{
    static std::unique_ptr<SoundBackend> slot;
    return slot;
}
} // namespace

// The old backend is moved out first, so the caller owns it and can reinstall it later. A null
// leaves the slot empty until CurrentSoundBackend fills it.
std::unique_ptr<SoundBackend> SetSoundBackend(std::unique_ptr<SoundBackend> Backend)
{
    std::unique_ptr<SoundBackend> previous = std::move(backendSlot());
    backendSlot() = std::move(Backend);
    return previous;
}

SoundBackend& CurrentSoundBackend()
{
    auto& slot = backendSlot();
    if (!slot)
        slot = std::make_unique<CanberraSoundBackend>();
    return *slot;
}

bool PlaySystemSound(const QString& Alias)
{
    const QString name = SoundThemeName(Alias);
    return !name.isEmpty() && CurrentSoundBackend().PlayEvent(name);
}

bool PlaySoundFile(const QString& Path)
{
    // Checked before the backend is fetched, so a missing file or a directory neither opens the
    // context nor reaches a recorder's log.
    if (Path.isEmpty() || !QFileInfo(Path).isFile())
        return false;
    return CurrentSoundBackend().PlayFile(Path);
}

} // namespace platform
