// modora_bench: every scenario against its reference in one run, one table.
//
//   modora_bench [--quick] [--data DIR] [--repetitions N] [--no-oracle-full] [--profile]
//                [--benchmark_filter=...]
//
// --quick uses small stores, to try the benchmarks out; --no-oracle-full
// leaves out the row-by-row conversion at the largest size (run once, it
// takes minutes) and extrapolates it instead; --profile adds, below the
// table, where one conversion of the largest store spends its time,
// statement by statement.
// Generated stores are kept in DIR (default: bench-data next to the program)
// and reused by later runs.
#include "BenchContext.h"
#include "ConsoleBenchmarks.h"
#include "ConversionBenchmarks.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <memory>
#include <vector>

using namespace modora::bench;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  BenchConfig config;
  config.self = QCoreApplication::applicationFilePath();
  config.root = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
  QString probe;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    const bool hasValue = i + 1 < argc;
    if (a == QLatin1String("--quick")) {
      config.quick = true;
    } else if (a == QLatin1String("--profile")) {
      config.profile = true;
    } else if (a == QLatin1String("--no-oracle-full")) {
      config.skipOracleAtFullSize = true;
    } else if (a == QLatin1String("--data") && hasValue) {
      config.root = QString::fromLocal8Bit(argv[++i]);
    } else if (a == QLatin1String("--repetitions") && hasValue) {
      config.repetitions = QString::fromLocal8Bit(argv[++i]).toInt();
    } else if (a == QLatin1String("--memory-probe") && hasValue) {
      probe = QString::fromLocal8Bit(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  config.root = QDir(config.root).absolutePath();
  QDir().mkpath(config.root);
  if (!probe.isEmpty()) return RunMemoryProbe(probe);

  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

  std::vector<std::unique_ptr<Scenarios>> groups;
  groups.push_back(MakeConsoleScenarios(config));
  groups.push_back(MakeConversionScenarios(config));
  for (auto& g : groups) g->registerBenchmarks();
  MedianReporter medians;
  benchmark::RunSpecifiedBenchmarks(&medians);
  for (auto& g : groups) g->afterRun(medians);

  std::vector<TableRow> rows;
  QStringList notes;
  for (const auto& g : groups) {
    for (TableRow& r : g->rows(medians)) rows.push_back(std::move(r));
    for (const QString& n : g->notes()) notes << n;
  }
  QString text = FormatTable(rows);
  for (const QString& n : notes) text += QStringLiteral("  ") + n + QLatin1Char('\n');
  QTextStream(stdout) << text;
  QFile last(config.root + QStringLiteral("/last-table.txt"));
  if (last.open(QIODevice::WriteOnly | QIODevice::Truncate)) QTextStream(&last) << text;
  return 0;
}
