// libFuzzer's entry point for one check: a broken property or an exception
// the code must not raise is reported and aborts, which libFuzzer records as
// a finding with the input that caused it.
#pragma once

#include "checks/Checks.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace modora::fuzz {

inline int RunOne(void (*check)(Input), const std::uint8_t* data, std::size_t size) {
  try {
    check(Input(data, size));
  } catch (const Violation& v) {
    std::fprintf(stderr, "\n==== property violated: %s\n", v.what());
    std::abort();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\n==== unexpected exception: %s\n", e.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "\n==== unexpected exception of unknown type\n");
    std::abort();
  }
  return 0;
}

}  // namespace modora::fuzz

// One fuzz target: fuzz/NAME.cpp is MODORA_FUZZ_TARGET(CheckSomething).
#define MODORA_FUZZ_TARGET(check)                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return modora::fuzz::RunOne(modora::fuzz::check, data, size);                      \
  }
