#pragma once
// Frees a wrapper's form when the running Execute leaves, also by an
// exception, so a failed run never leaves a form behind.
#include "foundation/base_dialog.h"

#include <memory>

namespace host_control {

class TFormScope {
public:
    explicit TFormScope(std::unique_ptr<TdlgAdvBaseNP>& form) : fForm(form) {}
    ~TFormScope() { fForm.reset(); }
    TFormScope(const TFormScope&) = delete;
    TFormScope& operator=(const TFormScope&) = delete;

private:
    std::unique_ptr<TdlgAdvBaseNP>& fForm;
};

} // namespace host_control
