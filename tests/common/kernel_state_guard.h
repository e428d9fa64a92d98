#pragma once
// The geometry kernel keeps process-wide state (its tolerance, error code and
// flags). A KernelStateGuard starts a test from the start-up state, sets the
// tolerance it is given, and returns the kernel to the start-up state when it
// ends, also when the test fails or an ASSERT returns early. Only suites that
// link pq_foundation include it.
#include "foundation/geometry.h"

namespace testsupport {

class KernelStateGuard {
public:
    KernelStateGuard() { GKernel.Reset(); }
    explicit KernelStateGuard(double tolerance)
    {
        GKernel.Reset();
        SetTolerance(tolerance);
    }
    ~KernelStateGuard() { GKernel.Reset(); }
    KernelStateGuard(const KernelStateGuard&) = delete;
    KernelStateGuard& operator=(const KernelStateGuard&) = delete;
};

} // namespace testsupport
