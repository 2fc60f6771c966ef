// The host's trace (--trace FILE): one JSON object per line for every SQL text
// sent and every host call, written when the call happens.
//
// Lines look like {"call":"IsLockFun","mode":2,"result":false}: the fields stay
// in the order the caller gives them, every key and value is encoded by
// QJsonDocument (so any text, quotes and control characters included, gives
// valid JSON), and each line is flushed at once, so a trace read while the tool
// runs, or after it was killed, holds every call made so far.
//
// A trace file is appended to, never truncated. A trace that is off writes
// nothing and costs one test per call.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonValue>
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace modora::app {

class Trace {
 public:
  using Field = std::pair<QString, QJsonValue>;

  Trace();  // off
  // Writes to `device`, which must be open for writing.
  explicit Trace(std::unique_ptr<QIODevice> device);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The trace for a --trace value: empty = off, "-" = standard output, else the
  // file, created when missing and appended to. Throws std::runtime_error when
  // the file cannot be opened.
  static std::unique_ptr<Trace> open(const QString& target);

  bool enabled() const { return out_ != nullptr; }

  void write(std::initializer_list<Field> fields) { write(std::vector<Field>(fields)); }
  void write(const std::vector<Field>& fields);
  // {"call":"sql","via":VIA,"sql":SQL}
  void sql(const QString& via, const QString& sqlText);

  // One line of the trace: the JSON object with the fields in order, and "\n".
  static QByteArray line(const std::vector<Field>& fields);

 private:
  std::unique_ptr<QIODevice> out_;
  bool warned_ = false;
};

}  // namespace modora::app
