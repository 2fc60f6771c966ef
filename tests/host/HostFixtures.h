// Small pieces the host-service tests share: a trace captured in memory whose
// lines are parsed back as JSON, a presenter that records what it was shown
// and answers from a script, and snapshots of table contents.
#pragma once

#include <gtest/gtest.h>

#include "app/services/MessagePresenter.h"
#include "app/services/Trace.h"

#include <modora/host/Pub.h>

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "support/TestStore.h"

namespace modora::test {

// A Trace writing into memory.
class TraceCapture {
 public:
  TraceCapture() {
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    buffer_ = buffer.get();
    trace_ = std::make_unique<app::Trace>(std::move(buffer));
  }
  app::Trace& trace() { return *trace_; }

  // Every line, parsed; a line that is not one JSON object fails the test.
  std::vector<QJsonObject> lines() const {
    std::vector<QJsonObject> out;
    for (const QByteArray& line : buffer_->data().split('\n')) {
      if (line.isEmpty()) continue;
      QJsonParseError error;
      const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
      EXPECT_TRUE(doc.isObject()) << line.toStdString();
      out.push_back(doc.object());
    }
    return out;
  }
  // The lines of one call.
  std::vector<QJsonObject> calls(const QString& name) const {
    std::vector<QJsonObject> out;
    for (const QJsonObject& o : lines())
      if (o.value("call").toString() == name) out.push_back(o);
    return out;
  }
  QByteArray raw() const { return buffer_->data(); }

 private:
  QBuffer* buffer_;
  std::unique_ptr<app::Trace> trace_;
};

// Records every box and answers from a script (OK, or No, when it runs out).
class ScriptedPresenter final : public app::IMessagePresenter {
 public:
  struct Shown {
    QString text;
    int buttons;
  };
  explicit ScriptedPresenter(std::deque<int> answers = {}) : answers_(std::move(answers)) {}
  int show(const QString& text, int buttons, const QString&) override {
    shown.push_back({text, buttons});
    if (!answers_.empty()) {
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    }
    return (buttons & 7) == host::msgbox::kOkOnly ? host::msgbox::kAnswerOk
                                                  : host::msgbox::kAnswerNo;
  }
  std::vector<Shown> shown;

 private:
  std::deque<int> answers_;
};

// The rows of a query as one text, for comparing table contents.
inline QString Snapshot(TestStore& s, const QString& sql) {
  QStringList out;
  for (const QStringList& row : s.rows(sql)) out << row.join(QLatin1Char('|'));
  return out.join(QLatin1Char('\n'));
}

}  // namespace modora::test
