// A transaction on an ado::Connection that is rolled back unless committed:
// every path that leaves the scope early (a return, an ado::Error) undoes it.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>

namespace modora::app {

class ScopedTransaction {
 public:
  explicit ScopedTransaction(ado::Connection& c) : c_(c) { c_.beginTrans(); }
  ~ScopedTransaction() {
    if (!c_.inTransaction()) return;
    try {
      c_.rollbackTrans();
    } catch (const ado::Error&) {
      // The connection is gone; its transaction went with it.
    }
  }
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  void commit() { c_.commitTrans(); }

 private:
  ado::Connection& c_;
};

}  // namespace modora::app
