// Registry hive files: the keys and values a hive file holds, once the store
// has written the hive back (it writes the whole tree on every change), read
// back the same.
#include "fuzz/fuzz_support.h"
#include "platform/core/files.h"
#include "platform/settings/registry_store.h"

#include <QFile>

using namespace platform;

namespace {

// The tree below HKEY_CURRENT_USER as text: every key path with its value
// names, types and data, depth first. Keys and values past the first 32 of
// a key are listed by name only (the store finds each by a linear search).
QString dump(RegistryStore& store)
{
    QString out;
    std::vector<QString> pending{QString()};
    while (!pending.empty()) {
        const QString path = pending.back();
        pending.pop_back();
        out += QStringLiteral("[%1]\n").arg(path);
        QStringList values;
        FUZZ_CHECK(store.GetValueNames(HKEY_CURRENT_USER, path, values) == RegStatus::Ok, fuzz::show(path));
        for (qsizetype i = 0; i < values.size(); ++i) {
            out += values[i];
            RegValue v;
            if (i < 32) {
                FUZZ_CHECK(store.ReadValue(HKEY_CURRENT_USER, path, values[i], v) == RegStatus::Ok,
                           fuzz::show(values[i]));
                out += QStringLiteral("=%1:%2").arg(v.type).arg(QString::fromLatin1(v.data.toHex()));
            }
            out += u'\n';
        }
        QStringList keys;
        FUZZ_CHECK(store.GetKeyNames(HKEY_CURRENT_USER, path, keys) == RegStatus::Ok, fuzz::show(path));
        for (qsizetype i = keys.size() - 1; i >= 0; --i) {
            if (i < 32)
                pending.push_back(path.isEmpty() ? keys[i] : path + u'\\' + keys[i]);
            else
                out += QStringLiteral("key ") + keys[i] + u'\n';
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString hive = fuzz::scratchFolder() + QStringLiteral("/user.reg");
    const QString machine = fuzz::scratchFolder() + QStringLiteral("/none/machine.reg");
    FUZZ_CHECK(AtomicWriteFile(hive, fuzz::bytes(data, size)), "cannot write the hive file");

    const auto store = RegistryStore::OnFiles(hive, machine);
    const QString before = dump(*store);
    // A change makes the store write the whole hive.
    const QString probe = QStringLiteral("Fuzz Probe \x01");
    if (store->KeyExists(HKEY_CURRENT_USER, probe))
        return 0;
    FUZZ_CHECK(store->CreateKey(HKEY_CURRENT_USER, probe) == RegStatus::Ok, "the probe key");
    FUZZ_CHECK(store->DeleteKey(HKEY_CURRENT_USER, probe) == RegStatus::Ok, "the probe key");

    const auto again = RegistryStore::OnFiles(hive, machine);
    FUZZ_CHECK_EQ(dump(*again), before);
    return 0;
}
