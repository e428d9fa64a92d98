#pragma once
// A small seeded generator for the fuzz-style tests: the same seed gives the
// same sequence on every machine, so a failing round can be replayed.
#include <cstdint>

namespace testsupport {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return s_ >> 17;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t s_;
};

} // namespace testsupport
