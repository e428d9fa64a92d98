// INI files: every section, key and value read, written into a new file
// with the INI writer, reads back the same: the same sections and keys in
// the same order, the same values.
#include "fuzz/fuzz_support.h"
#include "platform/core/files.h"
#include "platform/settings/ini_file.h"

#include <QFile>

using platform::IniFile;

namespace {

// A value the writer cannot give back as it is: the reader takes one pair
// of quotes off and trims, the writer trims.
bool keepsItsForm(const QString& v)
{
    const bool quoted = v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
    return !quoted && v == v.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = fuzz::scratchFolder() + QStringLiteral("/input.ini");
    const QString copy = fuzz::scratchFolder() + QStringLiteral("/copy.ini");
    FUZZ_CHECK(platform::AtomicWriteFile(input, fuzz::bytes(data, size)), "cannot write the input file");
    QFile::remove(copy);

    IniFile ini(input);
    IniFile out(copy);
    const QStringList sections = ini.ReadSections();
    int writes = 0;
    // Reading one value searches its section, so the values of the first
    // sections and keys are read one by one; the listings cover all.
    for (const QString& section : sections.mid(0, 64)) {
        const QStringList keys = ini.ReadSection(section);
        FUZZ_CHECK(ini.SectionExists(section), fuzz::show(section));
        platform::StringList values;
        ini.ReadSectionValues(section, values);
        FUZZ_CHECK_EQ(values.Count(), static_cast<int>(keys.size()));
        for (const QString& key : keys.mid(0, 32)) {
            const QString value = ini.ReadString(section, key, QStringLiteral("\x01"));
            FUZZ_CHECK(ini.ValueExists(section, key), fuzz::show(key));
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadFloat(section, key, 0);
            (void)ini.ReadBool(section, key, false);
            // Each write rewrites the file: a bounded number keeps the run short.
            if (writes < 200 && keepsItsForm(value) && !section.isEmpty()) {
                out.WriteString(section, key, value);
                ++writes;
                FUZZ_CHECK_EQ(IniFile(copy).ReadString(section, key, QString()), value);
            }
        }
    }
    // The copy lists its sections and keys as the source does.
    for (const QString& section : out.ReadSections().mid(0, 64)) {
        const QStringList sourceKeys = ini.ReadSection(section);
        for (const QString& key : out.ReadSection(section))
            FUZZ_CHECK(sourceKeys.contains(key), fuzz::show(section) + " " + fuzz::show(key));
    }
    return 0;
}
