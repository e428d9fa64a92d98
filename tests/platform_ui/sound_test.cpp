// Sounds: alias names, the recording backend, missing files and silence
// without a sound server.
#include "platform/ui/sound.h"

#include "common/qstring_printer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Swaps in a recording backend for one test. The raw pointer only looks at an object that the
// installed backend slot owns, so it is good for as long as this guard lives. The members' order
// matters: rec must be set before the initializer of previous hands it over.
struct RecordedSounds {
    platform::RecordingSoundBackend* rec = new platform::RecordingSoundBackend;
    std::unique_ptr<platform::SoundBackend> previous{
        platform::SetSoundBackend(std::unique_ptr<platform::SoundBackend>(rec))};
    ~RecordedSounds() { platform::SetSoundBackend(std::move(previous)); }
};

TEST(Sound, AliasesMapToThemeNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SystemAsterisk", "dialog-information"}, {"SystemQuestion", "dialog-question"},
        {"SystemHand", "dialog-error"},           {"SystemExclamation", "dialog-warning"},
        {"SystemExit", "service-logout"},         {"SystemStart", "service-login"},
        {".Default", "bell"},                     {"systemasterisk", ""},
        {"", ""},
    };
    for (const auto& [alias, name] : cases)
        EXPECT_EQ(platform::SoundThemeName(QString::fromLatin1(alias)), QString::fromLatin1(name)) << alias;
}

TEST(Sound, PlaysThroughTheInstalledBackend)
{
    RecordedSounds sounds;
    QTemporaryDir dir;
    // Spaces and a semicolon in the name would break a call that went through a shell.
    const QString wav = dir.filePath(QStringLiteral("click; rm -rf x.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The recorder plays nothing, so the file only has to exist.
    f.write("RIFF");
    f.close();

    EXPECT_TRUE(platform::PlaySystemSound(QStringLiteral("SystemHand")));
    // An alias without a theme name answers false and leaves no entry in Played.
    EXPECT_FALSE(platform::PlaySystemSound(QStringLiteral("NoSuchAlias")));
    EXPECT_TRUE(platform::PlaySoundFile(wav));
    EXPECT_FALSE(platform::PlaySoundFile(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(platform::PlaySoundFile(QString()));
    // The file name goes to the library as it is, whatever it holds.
    EXPECT_EQ(sounds.rec->Played, (QStringList{QStringLiteral("event:dialog-error"), QStringLiteral("file:") + wav}));
}

TEST(Sound, StaysSilentWithoutASoundServer)
{
    QTemporaryDir dir;
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    // Kept apart from the value, because qgetenv gives an empty array both for an unset and for an
    // empty variable.
    const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    // Points the sound library at a socket in a fresh folder where nothing listens. This is set
    // before the backend is made and undone after it is gone.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("no-server"))));
    {
        platform::CanberraSoundBackend backend;
        EXPECT_FALSE(backend.PlayEvent(QStringLiteral("bell")));
        EXPECT_FALSE(backend.PlayFile(QStringLiteral("/usr/share/sounds/none.wav")));
    }
    if (hadServer)
        qputenv("PULSE_SERVER", oldServer);
    else
        qunsetenv("PULSE_SERVER");
}

} // namespace
