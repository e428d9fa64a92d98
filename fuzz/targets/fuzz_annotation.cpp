// Annotation texts: what an annotation reads from a text it writes back so
// that the written text reads back to itself.
#include "fuzz/fuzz_support.h"
#include "takeoff_model/annotation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto quiet = [](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn, int& result,
                          TObject*) { result = 1; };
    TAnnotation annotation;
    annotation.OnMessageEvent = quiet;
    annotation.setText(fuzz::text(data, size));
    const QString written = annotation.Text();
    TAnnotation again;
    again.OnMessageEvent = quiet;
    again.setText(written);
    FUZZ_CHECK_EQ(again.Text(), written);
    (void)annotation.CommentLines();
    return 0;
}
