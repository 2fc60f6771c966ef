// Every trace line is one valid JSON object, with the fields in the order
// given, on disk as soon as it is written.
#include <gtest/gtest.h>

#include "app/services/Trace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(Trace, LinesAreValidJsonForAnyTextAndReachTheFileAtOnce) {
  test::TempDir dir;
  const QString path = dir.file("trace.jsonl");
  const QString hostile =
      QString::fromUtf8("a \"quoted\" \\ back\nslash\r\t\x01 中文 }{ ','") + QChar(0x2028);
  {
    const auto trace = app::Trace::open(path);
    ASSERT_TRUE(trace->enabled());
    trace->write({{"call", "AddInDiffDB"},
                  {"record", hostile},
                  {"statements", QJsonArray{"update x set y='1'", ""}},
                  {"result", false},
                  {"mode", -2}});
    // Flushed line by line: readable while the trace is still open.
    const QByteArray written = ReadAll(path);
    ASSERT_TRUE(written.endsWith("}\n"));
    EXPECT_EQ(written.count('\n'), 1);
    EXPECT_TRUE(written.startsWith("{\"call\":\"AddInDiffDB\",\"record\":"))
        << written.toStdString();
    trace->sql("connection", "select '\"' from t");
  }
  // A second run appends.
  app::Trace::open(path)->write({{"call", "ShowMsg"}, {"text", "x"}});

  const QList<QByteArray> lines = ReadAll(path).split('\n');
  ASSERT_EQ(lines.size(), 4);  // three lines and the empty text after the last break
  std::vector<QJsonObject> objects;
  for (int i = 0; i < 3; ++i) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
    objects.push_back(doc.object());
  }
  EXPECT_EQ(objects[0].value("record").toString(), hostile);
  EXPECT_EQ(objects[0].value("statements").toArray().at(0).toString(), "update x set y='1'");
  EXPECT_EQ(objects[0].value("result"), QJsonValue(false));
  EXPECT_EQ(objects[0].value("mode").toInt(), -2);
  EXPECT_EQ(objects[1].value("call").toString(), "sql");
  EXPECT_EQ(objects[1].value("via").toString(), "connection");
  EXPECT_EQ(objects[1].value("sql").toString(), "select '\"' from t");
  EXPECT_EQ(objects[2].value("call").toString(), "ShowMsg");
}

TEST(Trace, OffWritesNothingAndAnUnwritableFileIsAnError) {
  const auto off = app::Trace::open("");
  EXPECT_FALSE(off->enabled());
  off->write({{"call", "x"}});  // nothing happens
  test::TempDir dir;
  EXPECT_THROW(app::Trace::open(dir.file("missing/folder/trace")), std::runtime_error);
}

}  // namespace
}  // namespace modora
