// The conversion log on real files, as the host's file-system object writes
// it: Unicode with a byte-order mark, one CR LF line per call, appended.
#include <gtest/gtest.h>

#include <modora/convert/UpdateLog.h>
#include <modora/entry/Session.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "app/services/HostFileSystem.h"
#include "support/FakeServices.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

class UpdateLog : public ::testing::Test {
 protected:
  UpdateLog() {
    services_.factory.add<host::IFileSystem>(
        host::progid::kFileSystem, [] { return std::make_shared<app::HostFileSystem>(); });
    services_.platform.componentFolder = component_.path();
    services_.platform.stateFolder = state_.path();
    entry::Session& s = entry::CurrentSession();
    s.factory = &services_.factory;
    s.platform = &services_.platform;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  test::FreshSession fresh_;
  test::FakeServices services_;
  test::TempDir component_;
  test::TempDir state_;
};

TEST_F(UpdateLog, IsUnicodeWithOneByteOrderMarkAndOneCrLfLinePerCallAppended) {
  const QString path = component_.file("UpdateIA.log");
  EXPECT_EQ(convert::WriteUpdateLog("开始第3月末结账......"), path);
  EXPECT_EQ(convert::WriteUpdateLog("启用失败。原因："), path);

  const QByteArray bytes = Read(path);
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  QStringDecoder utf16(QStringConverter::Utf16LE);
  const QString text = utf16(bytes.mid(2));
  EXPECT_FALSE(text.contains(QChar(0xFEFF)));  // no second mark on append
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2], "");  // the last line ends in CR LF too
  EXPECT_TRUE(lines[0].endsWith(":开始第3月末结账......")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(":启用失败。原因：")) << lines[1].toStdString();
  EXPECT_FALSE(lines[0].startsWith(":"));  // the date and time come first
  EXPECT_EQ(text.count('\n'), 2);
  EXPECT_EQ(text.count('\r'), 2);
}

TEST_F(UpdateLog, FallsBackToTheStateFolderAndNeverFails) {
  // The component's folder cannot hold the log: a file stands in its place.
  ASSERT_TRUE(QDir().mkdir(component_.file("UpdateIA.log")));
  EXPECT_EQ(convert::WriteUpdateLog("成功设置结转标志。"), state_.file("UpdateIA.log"));
  EXPECT_TRUE(Read(state_.file("UpdateIA.log")).startsWith("\xFF\xFE"));

  ASSERT_TRUE(QDir().mkdir(state_.file("blocked")));
  services_.platform.stateFolder = state_.file("blocked/missing");
  services_.platform.componentFolder = component_.file("missing");
  EXPECT_EQ(convert::WriteUpdateLog("完成启用。"), "");
}

}  // namespace
}  // namespace modora
