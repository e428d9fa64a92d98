// Style-set files: a file loaded (its lines of other forms dropped, as the
// style-set component does), saved and loaded again holds the same lines.
#include "fuzz/fuzz_support.h"
#include "platform/core/files.h"
#include "takeoff_model/style_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = fuzz::scratchFolder() + QStringLiteral("/input.ini");
    const QString saved = fuzz::scratchFolder() + QStringLiteral("/saved.ini");
    FUZZ_CHECK(platform::AtomicWriteFile(input, fuzz::bytes(data, size)), "cannot write the input file");
    TStyleStringList list;
    try {
        list.LoadFromFile(input);
    } catch (const Exception&) {
        return 0;
    }
    // As the style-set component loads a set: lines of other forms go.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QString name = StyleLineName(list.Strings(i));
        if (!IsStyleName(name) && !IsStyleGroupName(name))
            list.Delete(i);
    }
    list.SaveToFile(saved);
    TStyleStringList again;
    again.LoadFromFile(saved);
    FUZZ_CHECK_EQ(again.Text(), list.Text());
    return 0;
}
