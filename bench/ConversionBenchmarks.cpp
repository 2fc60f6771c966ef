/*
 * Times converting one account set's inventory data at three sizes, through the product's export
 * form set-based, through its row-by-row mode, and through a raw set-based SQL run. The first run
 * of each kind at each size records a digest of the two rebuilt tables, so notes() can show
 * whether the three ways wrote identical data. Peak memory is measured in a child process that
 * runs one conversion and prints its figures, and afterRun parses them. rows() turns the medians
 * into ratio rows, extrapolates the row-by-row time at the largest size when it was skipped, and
 * checks that time grows no faster than the line count.
 */
#include "ConversionBenchmarks.h"

#include "BenchSession.h"
#include "BenchStores.h"
#include "RawConversion.h"
#include "SqlCapture.h"

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/convert/MemoryExportView.h>
#include <modora/convert/frmExport.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

namespace modora::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Method = convert::frmExport::MonthStep;

struct Size {
  QString label;  // "100k"
  int lines;
};

// Quick mode uses 10k, 30k and 100k lines, otherwise 100k, 300k and 1M. Code elsewhere relies on
// exactly three sizes, reading front, [1] and back.
std::vector<Size> Sizes(bool quick) {
  if (quick)
    return {{QStringLiteral("10k"), 10000},
            {QStringLiteral("30k"), 30000},
            {QStringLiteral("100k"), 100000}};
  return {{QStringLiteral("100k"), 100000},
          {QStringLiteral("300k"), 300000},
          {QStringLiteral("1M"), 1000000}};
}

// An account set with all 12 months closed by inventory accounting: the
// conversion rebuilds months 1..12.
store::GeneratorOptions ConversionStore(int lines, bool quick) {
  // Two item counts are used, 2,000 in quick mode and 20,000 otherwise. All twelve document months
  // are already closed, so the conversion has the full year to rebuild.
  store::GeneratorOptions o;
  o.seed = 2005;
  o.accountSets = 1;
  o.warehouses = 5;
  o.items = quick ? 2000 : 20000;
  o.documentLines = lines;
  o.documentMonths = 12;
  o.inventoryClosedMonths = 12;
  o.linesPerDocument = 10;
  return o;
}

// The two tables the conversion rebuilds, every row, type and bit, hashed.
QByteArray Digest(const QString& dir) {
  sqlite3* db = nullptr;
  const QByteArray file = (dir + QStringLiteral("/KLDATA_001_2005.db")).toUtf8();
  // On failure the handle is still closed before throwing, since SQLite may hand back a handle
  // even when the open fails.
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw std::runtime_error("cannot open the converted store");
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const char* sql : {"SELECT * FROM ST_TotalAccount ORDER BY AutoID",
                          "SELECT * FROM CurrentStock ORDER BY AutoID"}) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Each column contributes its type code before its value. Integers and floats are hashed as
      // doubles, text as its raw bytes, and NULL or BLOB by type alone, so 1 stored as integer and
      // as float still hash differently.
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const int type = sqlite3_column_type(stmt, i);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&type), sizeof type));
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
          const double d = sqlite3_column_double(stmt, i);
          hash.addData(QByteArrayView(reinterpret_cast<const char*>(&d), sizeof d));
        } else if (type == SQLITE_TEXT) {
          hash.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                      sqlite3_column_bytes(stmt, i)));
        }
      }
    }
    sqlite3_finalize(stmt);
    // Appends a separator after each table, so rows cannot shift between the two tables without
    // changing the hash.
    hash.addData(QByteArrayView("|"));
  }
  sqlite3_close_v2(db);
  // Keeps the first 16 hex characters of the SHA-256, which is enough to compare runs in a note
  // line.
  return hash.result().toHex().left(16);
}

// Converts account set 001 (2005) of the store in `dir` the way the product
// does it: the older build's console up, the conversion tool opened, "确 定"
// pressed. Returns the seconds the press took.
double Convert(const QString& dir, Method method) {
  QStringList shown;
  double seconds = 0;
  // Only pressExport is timed. Console start-up, Form_Load and Form_Unload stay outside the
  // figure. Any outcome but Committed throws with the messages the console showed.
  WithOlderConsole(
      dir, QStringLiteral("001"), QStringLiteral("2005"), shown,
      [&](console::FrmSysStart&, console::MemoryConsoleView&, app::HostEnvironment&) {
        convert::frmExport form;
        form.setMonthStep(method);
        convert::MemoryExportView view(form);
        form.attachView(&view);
        form.Form_Load();
        const auto t0 = Clock::now();
        view.pressExport();
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        form.Form_Unload();
        form.attachView(nullptr);
        if (form.outcome() != convert::frmExport::Outcome::Committed)
          throw std::runtime_error("the conversion failed: " + shown.join('\n').toStdString());
      });
  return seconds;
}

double ConvertRaw(const QString& dir) {
  // Times the raw set-based conversion of account set 001, year 2005, with no console or form
  // around it.
  const auto t0 = Clock::now();
  RunRawConversion({dir, QStringLiteral("001"), 2005});
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

long PeakKb() {
  // getrusage with RUSAGE_SELF reports this process's peak resident set, ru_maxrss, as a lifetime
  // maximum.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class ConversionScenarios final : public Scenarios {
 public:
  explicit ConversionScenarios(const BenchConfig& config) : config_(config) {
    // Creates one pristine store per size under a folder named "convert-" plus the label.
    for (const Size& s : Sizes(config.quick))
      stores_.emplace(s.label, PristineStore(config.root, QStringLiteral("convert-") + s.label,
                                             ConversionStore(s.lines, config.quick)));
  }

  void registerBenchmarks() override {
    const std::vector<Size> sizes = Sizes(config_.quick);
    for (const Size& s : sizes) {
      add("convert_" + s.label, config_.longRepetitions, [this, s] { return ours(s.label); });
      add("convert_" + s.label + "_best_sql", config_.longRepetitions,
          [this, s] { return best(s.label); });
    }
    // The row-by-row step at every size; at the largest it can be left out
    // (its line through the two smaller sizes then gives an extrapolation).
    for (size_t i = 0; i < sizes.size(); ++i) {
      // When skipOracleAtFullSize is set, the row-by-row run at the largest size is left out. Only
      // the smallest size repeats it longRepetitions times, and the others run it once.
      if (i + 1 == sizes.size() && config_.skipOracleAtFullSize) continue;
      const Size s = sizes[i];
      add("convert_" + s.label + "_row_by_row", i == 0 ? config_.longRepetitions : 1,
          [this, s] { return rowByRow(s.label); });
    }
  }

  void afterRun(const MedianReporter& m) override {
    const Size largest = Sizes(config_.quick).back();
    if (config_.profile) profile(largest.label);
    // No median for the largest conversion means it was filtered out of this run, so no probe is
    // started.
    if (!m.ms(("convert_" + largest.label).toStdString())) return;  // not asked for
    // The probe is this same executable run with --memory-probe. Its ru_maxrss then covers only
    // one conversion and not every benchmark this process already ran.
    QProcess probe;
    probe.start(config_.self,
                {QStringLiteral("--memory-probe"), stores_.at(largest.label).freshCopy(),
                 QStringLiteral("--data"), config_.root});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0) {
      memoryNote_ = QStringLiteral("the memory probe failed: ") +
                    QString::fromUtf8(probe.readAllStandardError());
      return;
    }
    const QStringList words =
        QString::fromUtf8(probe.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    // Reads "peak-kb N start-kb M" as space-separated words, taking the word after each key. Keys
    // it does not find leave the fields at 0, which the table shows as "not measured".
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == QLatin1String("peak-kb")) peakKb_ = words[i + 1].toLong();
      if (words[i] == QLatin1String("start-kb")) startKb_ = words[i + 1].toLong();
    }
  }

  // One conversion of the product with every statement's time taken by
  // SQLite; the statements grouped by their text with the numbers left out.
  void profile(const QString& label) {
    const QString dir = stores_.at(label).freshCopy();
    SqlEvents events;
    {
      CaptureScope capture(dir, CaptureScope::Kind::Profile);
      Convert(dir, Method::SetBased);
      events = capture.events();
    }
    const std::vector<StatementGroup> groups = GroupProfile(events, 110);
    // Percentages are shares of the summed group times, not of the conversion's wall time. At most
    // twelve groups are listed.
    double total = 0;
    for (const StatementGroup& g : groups) total += g.ms;
    profileNotes_.push_back(
        QStringLiteral("3 profile of one conversion of %1 lines: %2 in SQLite statements")
            .arg(label, FormatMs(total)));
    for (size_t i = 0; i < groups.size() && i < 12; ++i)
      profileNotes_.push_back(QStringLiteral("    %1%  %2  x%3  %4")
                                  .arg(100.0 * groups[i].ms / total, 5, 'f', 1)
                                  .arg(FormatMs(groups[i].ms), 9)
                                  .arg(groups[i].count, -4)
                                  .arg(groups[i].text));
  }

  std::vector<TableRow> rows(const MedianReporter& m) const override {
    const std::vector<Size> sizes = Sizes(config_.quick);
    const QString small = sizes.front().label, middle = sizes[1].label, large = sizes.back().label;
    const auto ms = [&](const QString& name) { return m.ms(name.toStdString()); };
    std::vector<TableRow> out;

    // (a): measured at every size (at the larger two once: it takes long);
    // when it was left out at the largest, extrapolated along the line
    // through the two smaller sizes.
    out.push_back(RatioRow(QStringLiteral("3a conversion %1 lines vs row-by-row (a)").arg(small),
                           ms("convert_" + small), ms("convert_" + small + "_row_by_row"), 20,
                           true));
    out.push_back(
        RatioRow(QStringLiteral("3a conversion %1 lines vs row-by-row (a), run once").arg(middle),
                 ms("convert_" + middle), ms("convert_" + middle + "_row_by_row"), 20, true));
    // For example, with quick sizes and row-by-row medians of 1,000 ms at 10k and 3,000 ms at 30k:
    // 1000 + 2000 × 90000 / 20000 gives 10,000 ms at 100k. If either smaller figure is missing,
    // the largest stays empty.
    std::optional<double> oracleLarge = ms("convert_" + large + "_row_by_row");
    QString how = QStringLiteral("run once");
    if (!oracleLarge) {
      const auto a = ms("convert_" + small + "_row_by_row"),
                 b = ms("convert_" + middle + "_row_by_row");
      if (a && b) {
        const double x0 = sizes.front().lines, x1 = sizes[1].lines, x2 = sizes.back().lines;
        oracleLarge = *a + (*b - *a) * (x2 - x0) / (x1 - x0);
      }
      how = QStringLiteral("extrapolated");
    }
    out.push_back(
        RatioRow(QStringLiteral("3a conversion %1 lines vs row-by-row (a), %2").arg(large, how),
                 ms("convert_" + large), oracleLarge, 20, true));
    // Each size is compared against the raw SQL conversion with a goal of 1.5. The row-by-row rows
    // above use 20.
    for (const Size& s : sizes)
      out.push_back(
          RatioRow(QStringLiteral("3b conversion %1 lines vs best set-based SQL (b)").arg(s.label),
                   ms("convert_" + s.label), ms("convert_" + s.label + "_best_sql"), 1.5, false));

    TableRow memory;
    memory.scenario = QStringLiteral("3c peak memory, conversion of %1 lines").arg(large);
    memory.ours = peakKb_ > 0 ? QString::number(peakKb_ / 1024.0, 'f', 0) + QStringLiteral(" MB")
                              : QStringLiteral("-");
    memory.reference = QStringLiteral("-");
    memory.ratio = QStringLiteral("-");
    memory.goal = QStringLiteral("< 300 MB");
    // The limit is 300 × 1024 = 307,200 KB. A peak of 0 or below means the probe did not report.
    memory.met = peakKb_ <= 0
                     ? QStringLiteral("not measured")
                     : (peakKb_ < 300 * 1024 ? QStringLiteral("yes") : QStringLiteral("NO"));
    out.push_back(memory);

    TableRow growth;
    growth.scenario = QStringLiteral("3d growth %1 -> %2 -> %3 lines").arg(small, middle, large);
    const auto t0 = ms("convert_" + small), t1 = ms("convert_" + middle),
               t2 = ms("convert_" + large);
    if (t0 && t1 && t2) {
      growth.ours = FormatMs(*t0) + QStringLiteral(" / ") + FormatMs(*t1) + QStringLiteral(" / ") +
                    FormatMs(*t2);
      // Both size lists span a factor of 10 in lines. For example, 50 ms at the smallest size and
      // 400 ms at the largest gives time x8.00, which meets the goal.
      const double lines = static_cast<double>(sizes.back().lines) / sizes.front().lines;
      const double time = *t2 / *t0;
      growth.ratio =
          QStringLiteral("time x%1 for lines x%2").arg(time, 0, 'f', 2).arg(lines, 0, 'f', 0);
      growth.met = time <= lines ? QStringLiteral("yes") : QStringLiteral("NO");
    } else {
      growth.ours = growth.ratio = QStringLiteral("-");
      growth.met = QStringLiteral("not measured");
    }
    growth.reference = QStringLiteral("-");
    growth.goal = QStringLiteral("no faster than linear");
    out.push_back(growth);
    return out;
  }

  std::vector<QString> notes() const override {
    std::vector<QString> out;
    for (const Size& s : Sizes(config_.quick)) {
      // Returns an empty array when no run of that kind at that size recorded a digest.
      const auto digest = [&](const QString& kind) {
        const auto it = digests_.find(s.label + kind);
        return it == digests_.end() ? QByteArray() : it->second;
      };
      const QByteArray o = digest(QStringLiteral("ours")), b = digest(QStringLiteral("best")),
                       a = digest(QStringLiteral("row"));
      QString line = QStringLiteral("3 %1: ST_TotalAccount and CurrentStock digest %2")
                         .arg(s.label, QString::fromLatin1(o));
      // Sizes whose own conversion never ran are skipped. The other two kinds are compared only
      // when they also recorded a digest.
      if (o.isEmpty()) continue;
      if (!b.isEmpty())
        line += QStringLiteral("; (b) ") +
                (b == o ? QStringLiteral("identical") : QStringLiteral("DIFFERS"));
      if (!a.isEmpty())
        line += QStringLiteral("; (a) ") +
                (a == o ? QStringLiteral("identical") : QStringLiteral("DIFFERS"));
      out.push_back(line);
    }
    if (peakKb_ > 0)
      out.push_back(
          QStringLiteral("3c: peak resident set of a process that converts the largest store "
                         "(%1 MB of it before the conversion began)")
              .arg(startKb_ / 1024.0, 0, 'f', 0));
    if (!memoryNote_.isEmpty()) out.push_back(QStringLiteral("3c: ") + memoryNote_);
    out.insert(out.end(), profileNotes_.begin(), profileNotes_.end());
    return out;
  }

 private:
  template <class Run>
  void add(const QString& name, int repetitions, Run run) {
    // Each registered run is one manually timed iteration whose time is the callable's returned
    // seconds. Aggregates are reported only with more than one repetition, so a single run reports
    // its own time.
    benchmark::RegisterBenchmark(name.toStdString().c_str(),
                                 [run](benchmark::State& state) {
                                   for (auto _ : state) state.SetIterationTime(run());
                                 })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(repetitions > 1)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }

  // One conversion on a fresh copy; the first of each kind leaves its digest.
  double timed(const QString& label, const QString& kind,
               const std::function<double(const QString&)>& convert) {
    // The digest key is the label plus kind, e.g. "100kours". Only the first conversion of each
    // key is hashed, so the hashing time is never part of the returned seconds.
    const QString dir = stores_.at(label).freshCopy();
    const double seconds = convert(dir);
    const QString key = label + kind;
    if (digests_.count(key) == 0) digests_[key] = Digest(dir);
    return seconds;
  }
  double ours(const QString& label) {
    return timed(label, QStringLiteral("ours"),
                 [](const QString& d) { return Convert(d, Method::SetBased); });
  }
  double rowByRow(const QString& label) {
    return timed(label, QStringLiteral("row"),
                 [](const QString& d) { return Convert(d, Method::RowByRow); });
  }
  double best(const QString& label) { return timed(label, QStringLiteral("best"), ConvertRaw); }

  const BenchConfig& config_;
  // Keyed by size label. Each entry is looked up with at(), which throws for an unknown label.
  std::map<QString, PristineStore> stores_;
  std::map<QString, QByteArray> digests_;
  long peakKb_ = 0;
  long startKb_ = 0;
  QString memoryNote_;
  std::vector<QString> profileNotes_;
};

}  // namespace

std::unique_ptr<Scenarios> MakeConversionScenarios(const BenchConfig& config) {
  return std::make_unique<ConversionScenarios>(config);
}

int RunMemoryProbe(const QString& dir) {
  // The start figure is the peak before conversion, i.e. the process's start-up cost. afterRun
  // parses both numbers from the printed line.
  const long start = PeakKb();
  Convert(dir, Method::SetBased);
  QTextStream(stdout) << "peak-kb " << PeakKb() << " start-kb " << start << '\n';
  return 0;
}

}  // namespace modora::bench
