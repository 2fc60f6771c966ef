// The error raised by the data-access layer.
//
// `number` follows the numbering the suite's routines show and test (ADO's
// HRESULTs, e.g. kConnectionFailure = &H80004005); `description` is the driver's
// text. `nativeError` is the engine's own code (SQLite result code or SQL Server
// message number), 0 when there is none.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace modora::ado {

class Error : public std::exception {
 public:
  // Numbers used by this layer.
  static constexpr long kConnectionFailure = -2147467259;  // &H80004005
  static constexpr long kCommandError = -2147217900;       // &H80040E14
  static constexpr long kNoSuchTable = -2147217865;        // &H80040E37
  static constexpr long kIntegrityViolation = -2147217873; // &H80040E2F
  static constexpr long kTimeout = -2147217871;            // &H80040E31
  static constexpr long kCannotConvert = -2147217913;      // &H80040E07
  static constexpr long kInvalidState = 3704;              // operation on a closed object
  static constexpr long kNoCurrentRecord = 3021;           // BOF or EOF is true

  Error(long number, QString description, int nativeError = 0);

  long number() const { return number_; }
  const QString& description() const { return description_; }
  int nativeError() const { return nativeError_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  long number_;
  QString description_;
  int nativeError_;
  std::string what_;
};

}  // namespace modora::ado
