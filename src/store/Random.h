// A small pseudo-random sequence for the stores we generate.
//
// The standard library's distributions differ between implementations, so a
// seeded std::mt19937 with std::uniform_int_distribution would give other
// stores on other machines. This is splitmix64 with our own reductions: the
// same seed gives the same numbers everywhere, which is what lets a test
// compare a store against a checksum and a benchmark run on the same data twice.
#pragma once

#include <QtGlobal>

namespace modora::store {

class Random {
 public:
  explicit Random(quint64 seed) : state_(seed) {}

  quint64 next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= result < n; n must be positive. The modulo bias is irrelevant here.
  int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
  // lo <= result <= hi.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // True in `percent` of the calls.
  bool chance(int percent) { return below(100) < percent; }

 private:
  quint64 state_;
};

}  // namespace modora::store
