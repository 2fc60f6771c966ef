// What every scenario shares: the run's settings and the data folder.
#pragma once

#include "BenchTable.h"

#include <QString>
#include <optional>
#include <vector>

namespace modora::bench {

struct BenchConfig {
  QString root;                       // stores and work copies live here
  QString self;                       // this program, for the memory probe
  bool quick = false;                 // small sizes, for trying the benchmarks out
  int repetitions = 9;                // of the short benchmarks
  int longRepetitions = 3;            // of the conversions
  bool skipOracleAtFullSize = false;  // leave out the row-by-row conversion at 1M lines
  bool profile = false;               // where one conversion of the largest store spends its time
};

// A group of scenarios: registers its benchmarks, prepares what they need
// (captures, stores) and gives its lines of the table after the run.
class Scenarios {
 public:
  virtual ~Scenarios() = default;
  virtual void registerBenchmarks() = 0;
  virtual void afterRun(const MedianReporter&) {}
  virtual std::vector<TableRow> rows(const MedianReporter& medians) const = 0;
  // Lines for below the table: how figures were obtained, checks, caveats.
  virtual std::vector<QString> notes() const { return {}; }
};

// A ratio and whether it meets its goal: at most `limit` (ours / reference)
// or, with `atLeast`, at least `limit` (reference / ours).
TableRow RatioRow(const QString& scenario, std::optional<double> ours,
                  std::optional<double> reference, double limit, bool atLeast);

}  // namespace modora::bench
