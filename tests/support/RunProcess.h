// Runs a program to its end and captures what it printed, for tests of the
// command line. No terminal: stdin is a pipe (closed after `input`).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace modora::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, or 0
  QString out;
  QString err;
};

ProcessResult RunProcess(const QString& program, const QStringList& args, const QByteArray& input = {},
                         const QStringList& extraEnvironment = {});

#ifdef MODORA_BINARY
// The modora program built with the tests (test programs that define MODORA_BINARY).
inline ProcessResult RunModora(const QStringList& args, const QByteArray& input = {}) {
  return RunProcess(QStringLiteral(MODORA_BINARY), args, input);
}
#endif

}  // namespace modora::test
