// Every input the fuzz targets found a fault with, kept in
// fuzz/corpus/<target>/regressions/, replayed through the target's own check.

#include "checks/Checks.h"

#include <gtest/gtest.h>

#include <modora/ado/Error.h>

#include <QDir>
#include <QFile>

#include <ostream>
#include <string>

namespace modora::fuzz {

// Test names and failure messages show the target by name.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

namespace {

QString RegressionDir(const Target& t) {
  return QStringLiteral(MODORA_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(t.name) + QStringLiteral("/regressions");
}

class FuzzRegression : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegression, EveryKeptFindingPassesTheCheck) {
  const Target& t = GetParam();
  const QDir dir(RegressionDir(t));
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = f.readAll();
    const Input input(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    try {
      t.check(input);
    } catch (const Violation& v) {
      ADD_FAILURE() << name.toStdString() << ": " << v.what();
    } catch (const ado::Error& e) {
      ADD_FAILURE() << name.toStdString() << ": ado::Error escaped: " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << name.toStdString() << ": unexpected exception: " << e.what();
    }
  }
}

// A corpus moved or misspelled would make the replay above pass on nothing.
TEST(FuzzRegressionChecks, EveryTargetHasItsCorpus) {
  for (const Target& t : Targets()) {
    const QDir corpus(QStringLiteral(MODORA_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(t.name));
    EXPECT_TRUE(corpus.exists() && !corpus.isEmpty()) << t.name << " has no corpus";
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(Targets().begin(), Targets().end()),
                         [](const ::testing::TestParamInfo<Target>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace modora::fuzz
