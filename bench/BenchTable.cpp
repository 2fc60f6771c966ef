/*
 * Gathers google benchmark timings and renders the summary table. MedianReporter keys its figures
 * by function name. A median aggregate overrides any earlier figure, while each plain run counts
 * one repetition and gives the figure until a median arrives. FormatMs picks a unit, FormatTable
 * draws a boxed grid, and RatioRow compares our time with the reference against a goal.
 */
#include "BenchTable.h"

#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace modora::bench {

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // A failed run is only reported; since no figure is created for it, ms() later returns nothing
    // for that name.
    if (run.error_occurred) {
      std::fprintf(stderr, "bench: %s failed: %s\n", run.benchmark_name().c_str(),
                   run.error_message.c_str());
      continue;
    }
    const bool aggregate = run.run_type == Run::RT_Aggregate;
    // Aggregates other than the median, such as mean or stddev, are ignored.
    if (aggregate && run.aggregate_name != "median") continue;
    const std::string name = run.run_name.function_name;
    Figure& f = figures_[name];
    // The multiplier is time units per second, so 2500000 ns gives 2500000 × 1000 / 1e9 = 2.5 ms.
    const double ms =
        run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (aggregate) {
      f.ms = ms;
      f.median = true;
      std::fprintf(stderr, "bench: %-40s median %s\n", name.c_str(),
                   FormatMs(ms).toUtf8().constData());
    } else {
      ++f.runs;
      // Once a median is in, later single runs no longer replace it, whatever order the runs
      // arrive in.
      if (!f.median) f.ms = ms;
      // A single run is logged here because no median line will follow for it.
      if (run.repetitions <= 1)
        std::fprintf(stderr, "bench: %-40s once   %s\n", name.c_str(),
                     FormatMs(ms).toUtf8().constData());
    }
  }
}

std::optional<double> MedianReporter::ms(const std::string& name) const {
  const auto it = figures_.find(name);
  if (it == figures_.end()) return std::nullopt;
  return it->second.ms;
}

// Counts plain runs only; a name never seen or only failed gives 0.
int MedianReporter::repetitions(const std::string& name) const {
  const auto it = figures_.find(name);
  return it == figures_.end() ? 0 : it->second.runs;
}

// 1234.5 gives "1.23 s", 12.34 gives "12.3 ms" and 0.5 gives "0.500 ms".
QString FormatMs(double ms) {
  if (ms >= 1000.0) return QString::number(ms / 1000.0, 'f', 2) + QStringLiteral(" s");
  if (ms >= 10.0) return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
  return QString::number(ms, 'f', 3) + QStringLiteral(" ms");
}

QString FormatTable(const std::vector<TableRow>& rows) {
  const std::vector<QString> header{QStringLiteral("scenario"),
                                    QStringLiteral("ours (median)"),
                                    QStringLiteral("reference (median)"),
                                    QStringLiteral("ratio"),
                                    QStringLiteral("goal"),
                                    QStringLiteral("met")};
  std::vector<std::vector<QString>> cells{header};
  for (const TableRow& r : rows)
    cells.push_back({r.scenario, r.ours, r.reference, r.ratio, r.goal, r.met});
  // Widths count UTF-16 units of the text, the header included.
  std::vector<qsizetype> width(header.size(), 0);
  for (const auto& line : cells)
    for (size_t i = 0; i < line.size(); ++i) width[i] = std::max(width[i], line[i].size());
  QString out;
  // Each column's "+-", dashes and "-" match the "| ", the padded cell and the trailing space of a
  // row.
  const auto rule = [&] {
    QString r;
    for (size_t i = 0; i < width.size(); ++i)
      r += QStringLiteral("+-") + QString(width[i], QLatin1Char('-')) + QLatin1Char('-');
    return r + QStringLiteral("+\n");
  };
  out += rule();
  for (size_t l = 0; l < cells.size(); ++l) {
    for (size_t i = 0; i < cells[l].size(); ++i)
      out += QStringLiteral("| ") + cells[l][i].leftJustified(width[i]) + QLatin1Char(' ');
    out += QStringLiteral("|\n");
    // A rule follows the header row, and others open and close the table.
    if (l == 0) out += rule();
  }
  out += rule();
  return out;
}

}  // namespace modora::bench

#include "BenchContext.h"

namespace modora::bench {

// Without both figures, or with one at zero or below, the row shows "-" for the ratio and "not
// measured", but still states the goal.
TableRow RatioRow(const QString& scenario, std::optional<double> ours,
                  std::optional<double> reference, double limit, bool atLeast) {
  TableRow r;
  r.scenario = scenario;
  r.ours = ours ? FormatMs(*ours) : QStringLiteral("-");
  r.reference = reference ? FormatMs(*reference) : QStringLiteral("-");
  if (!ours || !reference || *ours <= 0 || *reference <= 0) {
    r.ratio = QStringLiteral("-");
    r.goal =
        atLeast ? QStringLiteral(">= %1x faster").arg(limit) : QStringLiteral("<= %1x").arg(limit);
    r.met = QStringLiteral("not measured");
    return r;
  }
  if (atLeast) {
    // Reference 30 ms and ours 10 ms give "3.0x faster", met when the limit is at most 3.
    const double speedup = *reference / *ours;
    r.ratio = QString::number(speedup, 'f', 1) + QStringLiteral("x faster");
    r.goal = QStringLiteral(">= %1x faster").arg(limit);
    r.met = speedup >= limit ? QStringLiteral("yes") : QStringLiteral("NO");
  } else {
    // Ours 12 ms against a 10 ms reference gives "1.20x", met with a limit of 1.25.
    const double ratio = *ours / *reference;
    r.ratio = QString::number(ratio, 'f', 2) + QStringLiteral("x");
    r.goal = QStringLiteral("<= %1x").arg(limit);
    r.met = ratio <= limit ? QStringLiteral("yes") : QStringLiteral("NO");
  }
  return r;
}

}  // namespace modora::bench
