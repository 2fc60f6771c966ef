// The one table `./x bench` prints: each scenario's median against its
// reference's median from the same run, the ratio and the goal.
#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modora::bench {

// Keeps the median of every benchmark (the single run's time when it ran
// once), in milliseconds, and says on stderr when each one is done.
class MedianReporter final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override;
  std::optional<double> ms(const std::string& name) const;
  // Repetitions each benchmark ran with.
  int repetitions(const std::string& name) const;

 private:
  struct Figure {
    double ms = 0;
    bool median = false;
    int runs = 0;
  };
  std::map<std::string, Figure> figures_;
};

struct TableRow {
  QString scenario;
  QString ours;
  QString reference;
  QString ratio;
  QString goal;
  QString met;
};

// Prints the rows as an aligned text table.
QString FormatTable(const std::vector<TableRow>& rows);
// Milliseconds as "12.3 ms" or "4.56 s".
QString FormatMs(double ms);

}  // namespace modora::bench
