#pragma once
// Sounds: a system sound alias or a WAV file, played asynchronously.
//
// Aliases are the Windows names the settings store ("SystemAsterisk", ...);
// they map to sound-theme event ids of the desktop ("dialog-information",
// ...; SoundThemeName). Sounds go through libcanberra to the desktop's
// sound server (PipeWire or PulseAudio). When none runs, or the alias is
// unknown, or the file does not exist, nothing plays and nothing is
// reported: a sound is never worth an error. A file is handed to the library
// by its path, never to a shell or another program.
//
// The process has one current backend (the libcanberra one by default);
// tests install a RecordingSoundBackend with SetSoundBackend.
//
// Example:
//   platform::PlaySystemSound(QStringLiteral("SystemAsterisk"));
//   platform::PlaySoundFile(QStringLiteral("/home/me/click.wav"));
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// The sound-theme event id of a system alias; empty for an unknown alias.
// "SystemAsterisk" -> "dialog-information", "SystemQuestion" ->
// "dialog-question", "SystemHand" -> "dialog-error", "SystemExclamation" ->
// "dialog-warning", "SystemExit" -> "service-logout", "SystemStart" ->
// "service-login", ".Default" -> "bell".
QString SoundThemeName(const QString& Alias);

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Starts the theme sound; false when it cannot play.
    virtual bool PlayEvent(const QString& EventId) = 0;
    // Starts the sound file; false when it cannot play.
    virtual bool PlayFile(const QString& Path) = 0;
};

// libcanberra through the PulseAudio protocol (which PipeWire also serves).
// The context opens at the first sound; without a server every call fails
// quietly.
class CanberraSoundBackend : public SoundBackend {
public:
    CanberraSoundBackend();
    ~CanberraSoundBackend() override;
    CanberraSoundBackend(const CanberraSoundBackend&) = delete;
    CanberraSoundBackend& operator=(const CanberraSoundBackend&) = delete;
    bool PlayEvent(const QString& EventId) override;
    bool PlayFile(const QString& Path) override;

private:
    bool open();
    struct Context;
    std::unique_ptr<Context> fContext;
    bool fFailed = false;
};

// Logs what it is asked to play ("event:<id>", "file:<path>") and reports success.
class RecordingSoundBackend : public SoundBackend {
public:
    bool PlayEvent(const QString& EventId) override;
    bool PlayFile(const QString& Path) override;
    QStringList Played;
};

// Installs the backend and returns the previous one; null reinstalls a
// libcanberra backend.
std::unique_ptr<SoundBackend> SetSoundBackend(std::unique_ptr<SoundBackend> Backend);
SoundBackend& CurrentSoundBackend();

// Plays a system alias (nothing for an unknown one); false when nothing plays.
bool PlaySystemSound(const QString& Alias);
// Plays a sound file (nothing for an empty name or a missing file); false
// when nothing plays.
bool PlaySoundFile(const QString& Path);

} // namespace platform
