// The file system writes the conversion log as the suite's scripting object
// does: UTF-16LE with a byte-order mark, appended to, never half-written.
#include <gtest/gtest.h>

#include "app/services/HostFileSystem.h"

#include <QFile>
#include <QStringEncoder>
#include <stdexcept>

#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

QByteArray Utf16(const QString& s) {
  QStringEncoder encode(QStringConverter::Utf16LE);
  return encode(s);
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

const QByteArray kBom("\xFF\xFE", 2);

TEST(HostFileSystem, UnicodeLogIsCreatedWithABomAndAppendedTo) {
  test::TempDir dir;
  const QString path = dir.file("UpdateIA.log");
  app::HostFileSystem fs;
  EXPECT_FALSE(fs.FileExists(path));
  const QString first = QString::fromUtf8("2005-07-01 10:00:00:存货没有期初记帐，退出。\r\n");
  const QString second = QStringLiteral("line two\r\n");
  {
    auto s = fs.CreateTextFile(path, true, true);
    s->Write(first);
    s->Close();
  }
  EXPECT_TRUE(fs.FileExists(path));
  {
    auto s = fs.OpenTextFile(path, host::IFileSystem::kForAppending, false,
                             host::IFileSystem::kTristateTrue);
    s->Write(second);
    s->Close();
  }
  EXPECT_EQ(Bytes(path), kBom + Utf16(first) + Utf16(second));

  // Appending with create to a file that does not exist starts it with the mark.
  const QString fresh = dir.file("fresh.log");
  fs.OpenTextFile(fresh, host::IFileSystem::kForAppending, true, host::IFileSystem::kTristateTrue)
      ->Write("x");
  EXPECT_EQ(Bytes(fresh), kBom + Utf16("x"));

  // Create with overwrite starts again; without Unicode the text is UTF-8, no mark.
  fs.CreateTextFile(path, true, false)->Write(QString::fromUtf8("中"));
  EXPECT_EQ(Bytes(path), QByteArray("\xE4\xB8\xAD"));
}

TEST(HostFileSystem, WhatCannotBeDoneThrows) {
  test::TempDir dir;
  app::HostFileSystem fs;
  const QString existing = dir.file("log");
  fs.CreateTextFile(existing, true, true)->Close();
  EXPECT_THROW(fs.OpenTextFile(dir.file("missing"), host::IFileSystem::kForAppending, false, -1),
               std::runtime_error);
  EXPECT_FALSE(fs.FileExists(dir.file("missing")));
  EXPECT_THROW(fs.CreateTextFile(existing, false, true), std::runtime_error);
  EXPECT_THROW(fs.CreateTextFile(dir.file("no/such/folder/log"), true, true), std::runtime_error);
  EXPECT_THROW(fs.OpenTextFile(existing, 3, false, -1), std::runtime_error);
  EXPECT_THROW(fs.OpenTextFile(existing, app::HostFileSystem::kForReading, false, -1)->Write("x"),
               std::runtime_error);
  auto s = fs.OpenTextFile(existing, host::IFileSystem::kForAppending, false, -1);
  s->Close();
  EXPECT_THROW(s->Write("x"), std::runtime_error);
  EXPECT_EQ(Bytes(existing), kBom);

  // A device that is full: the write fails and says so.
  if (QFile::exists("/dev/full")) {
    auto full = fs.OpenTextFile("/dev/full", app::HostFileSystem::kForWriting, true, 0);
    EXPECT_THROW(full->Write(QString(70000, 'x')), std::runtime_error);
  }
}

}  // namespace
}  // namespace modora
