// A suite of command-line tests that shares one demo store, made by the real
// `modora init-demo` before its first test and removed after its last.
#pragma once

#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>

namespace modora::test {

class DemoStoreSuite : public ::testing::Test {
 protected:
  // A suite that prepares more calls this first.
  static void SetUpTestSuite() {
    Store() = std::make_unique<TempDir>();
    const ProcessResult r = RunModora({"init-demo", "--data", Store()->path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  static void TearDownTestSuite() { Store().reset(); }
  // The store's folder, between the two.
  static QString data() { return Store()->path(); }
  static QString file(const QString& name) { return Store()->file(name); }

 private:
  static std::unique_ptr<TempDir>& Store() {
    static std::unique_ptr<TempDir> store;  // a test program runs one suite at a time
    return store;
  }
};

}  // namespace modora::test
