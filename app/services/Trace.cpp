#include "app/services/Trace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <stdexcept>

namespace modora::app {
namespace {

// The compact JSON of one value: QJsonDocument encodes only arrays and
// objects, so the value is wrapped in an array and the brackets cut off.
QByteArray Encode(const QJsonValue& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

Trace::Trace() = default;
Trace::Trace(std::unique_ptr<QIODevice> device) : out_(std::move(device)) {}
Trace::~Trace() = default;

std::unique_ptr<Trace> Trace::open(const QString& target) {
  if (target.isEmpty()) return std::make_unique<Trace>();
  auto file = std::make_unique<QFile>();
  if (target == QLatin1String("-")) {
    if (!file->open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
      throw std::runtime_error("cannot write the trace to standard output");
  } else {
    file->setFileName(target);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
      throw std::runtime_error(QStringLiteral("cannot open the trace file %1: %2")
                                   .arg(target, file->errorString())
                                   .toStdString());
  }
  return std::make_unique<Trace>(std::move(file));
}

QByteArray Trace::line(const std::vector<Field>& fields) {
  QByteArray out("{");
  bool first = true;
  for (const Field& f : fields) {
    if (!first) out += ',';
    first = false;
    out += Encode(f.first);
    out += ':';
    out += Encode(f.second);
  }
  out += "}\n";
  return out;
}

void Trace::write(const std::vector<Field>& fields) {
  if (!out_) return;
  const QByteArray text = line(fields);
  const bool ok = out_->write(text) == text.size();
  if (auto* file = qobject_cast<QFile*>(out_.get())) {
    if (!file->flush() || !ok) {
      // The trace must not stop the work it records; say once that it is incomplete.
      if (!warned_)
        std::fprintf(stderr, "modora: the trace cannot be written: %s\n",
                     qPrintable(file->errorString()));
      warned_ = true;
    }
  }
}

void Trace::sql(const QString& via, const QString& sqlText) {
  if (!out_) return;
  write({{QStringLiteral("call"), QStringLiteral("sql")},
         {QStringLiteral("via"), via},
         {QStringLiteral("sql"), sqlText}});
}

}  // namespace modora::app
