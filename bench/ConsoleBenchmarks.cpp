// Scenarios 1, 2 and 4: the console's load and refresh, a start write, and
// the picker and `started` over many account sets — all through the
// standalone host's real services.
#include "ConsoleBenchmarks.h"

#include "BenchSession.h"
#include "BenchStores.h"
#include "SqlCapture.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/console/CalendarQueries.h>
#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/console/SubsystemList.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/picker/FrmSelAcc_id.h>
#include <modora/picker/MemoryPickerView.h>

#include "app/terminal/TerminalWindowHost.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace modora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock span to seconds as a double, the unit State::SetIterationTime takes for
// the manually timed benchmarks.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Builds the generator options for the console stores: one account set over ten years with 62
// subsystems. `started` sets how many are already started: the load store uses 40, which
// CheckLoadedList insists on, and the start store uses 13, which must leave ST unstarted for
// PrepareStart.
store::GeneratorOptions ConsoleStore(int started) {
  store::GeneratorOptions o;
  o.seed = 1;
  o.accountSets = 1;
  o.years = 10;       // 2005 .. 2014, every one at data version 8.61
  o.subsystems = 62;  // 60 of them exist in the enterprise edition
  o.startedSubsystems = started;
  return o;
}

// Builds the options for the picker and `started` store: 1,000 account sets in quick mode,
// otherwise 10,000. The 10 started subsystems are what `started` later expects to read back as ten
// comma-separated codes.
store::GeneratorOptions AccountsStore(bool quick) {
  store::GeneratorOptions o;
  o.seed = 1;
  o.accountSets = quick ? 1000 : 10000;
  o.databaseAccountSets = 1;
  o.startedSubsystems = 10;
  return o;
}

// What the console does for `iniAcc_id` + `DataRefresh` on a fresh view:
// the header, the list's columns and its rows.
void LoadList(console::FrmSysStart& form) {
  // The form's current view is saved here and re-attached at the end, so each call leaves the form
  // as it found it while every load draws into a fresh in-memory view.
  console::MemoryConsoleView view(form);
  console::IConsoleView* shown = form.view();
  form.attachView(&view);
  // When iniAcc_id fails, the header and refresh are skipped, and the row count handed to
  // DoNotOptimize stays at the new view's empty list.
  if (form.list().iniAcc_id(view)) {
    form.list().InitListHead(view.lvw());
    form.DataRefresh(view.lvw());
  }
  benchmark::DoNotOptimize(view.list().rows().size());
  form.attachView(shown);
}

// The list as scenario 1 wants it: 60 subsystems, 40 of them started.
void CheckLoadedList(const console::MemoryConsoleView& view, const QStringList& shown) {
  // Counts the checked rows. It throws if the list does not hold exactly 60 rows with 40 ticked,
  // or if any message was shown, and the error gives both counts and the messages.
  int ticked = 0;
  for (const auto& row : view.list().rows()) ticked += row.checked ? 1 : 0;
  if (view.list().rows().size() != 60 || ticked != 40 || !shown.isEmpty())
    throw std::runtime_error(QStringLiteral("the console listed %1 subsystems, %2 started (%3)")
                                 .arg(view.list().rows().size())
                                 .arg(ticked)
                                 .arg(shown.join(QLatin1Char(' ')))
                                 .toStdString());
}

const QString kStartCode = QStringLiteral("ST");
const QString kStartDate = QStringLiteral("2005-02-01");

// What the tick, the date picker and the confirmed question leave behind for
// DoCommand("SaveRs"): the row selected and ticked, the picked date, its
// period, the starter.
void PrepareStart(console::FrmSysStart& form, console::MemoryConsoleView& view) {
  // Picks the last row whose text is ST and throws if there is none or it is already ticked. It
  // then sets the form fields and list columns 2 to 4 (period month from the form's queries, date,
  // current user) as the dialog would.
  console::MemoryListView& lvw = view.list();
  int row = -1;
  for (int r = 0; r < lvw.rowCount(); ++r)
    if (lvw.rowText(r) == kStartCode) row = r;
  if (row < 0 || lvw.checked(row)) throw std::runtime_error("no unstarted ST row to start");
  lvw.setSelectedRow(row);
  lvw.setChecked(row, true);
  form.m_SysID = kStartCode;
  form.m_StartOriTime = kStartDate;
  lvw.setSubItem(row, 2, form.queries().GetPeriodMonth(kStartDate));
  lvw.setSubItem(row, 3, kStartDate);
  lvw.setSubItem(row, 4, entry::CurrentSession().gUserName);
}

// Whether the start of ST in 2005-02 is in the store.
void CheckStarted(const QString& dir) {
  // Opens the KLSystem database of the copied store directly and reads the ST row for account set
  // 001 with iYear 9999. A missing row or a date outside 2005-02 throws, which ends that
  // start_write run with an error.
  ado::Connection c;
  c.open(ado::ConnectionText::embedded(dir, QStringLiteral("KLSystem")));
  ado::Recordset rs =
      c.openRecordset(QStringLiteral("select dSubSysUsed from UA_Account_sub where cAcc_Id='001' "
                                     "and cSub_Id='ST' and iYear=9999"));
  if (rs.eof() || !ado::Null2Str(rs.field(0)).startsWith(QStringLiteral("2005-02")))
    throw std::runtime_error("the start write did not reach the store");
}

// The events of one connection.
SqlEvents OfConnection(const SqlEvents& events, const QByteArray& id) {
  // Keeps the events of one connection in their captured order. The start capture uses it to
  // isolate the connection that ran the transaction.
  SqlEvents out;
  for (const SqlEvent& e : events)
    if (e.connection == id) out.push_back(e);
  return out;
}

class ConsoleScenarios final : public Scenarios {
 public:
  // Each PristineStore gets its own folder name under config.root. The benchmarks call freshCopy
  // on it so that every run starts from unchanged data.
  explicit ConsoleScenarios(const BenchConfig& config)
      : config_(config),
        load_(config.root, QStringLiteral("console"), ConsoleStore(40)),
        start_(config.root, QStringLiteral("start"), ConsoleStore(13)),
        accounts_(config.root, QStringLiteral("accounts"), AccountsStore(config.quick)) {}

  void registerBenchmarks() override {
    const int reps = config_.repetitions;
    // The load, picker and `started` benchmarks let the library pick the iteration count within
    // MinTime. The start-write pair below runs exactly 3 manually timed iterations, because each
    // iteration copies a store and only the save itself may count.
    benchmark::RegisterBenchmark("console_load", [this](benchmark::State& s) { consoleLoad(s); })
        ->Repetitions(reps)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("console_load_ref",
                                 [this](benchmark::State& s) { consoleLoadRef(s); })
        ->Repetitions(reps)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("start_write", [this](benchmark::State& s) { startWrite(s); })
        ->Repetitions(reps)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("start_write_ref",
                                 [this](benchmark::State& s) { startWriteRef(s); })
        ->Repetitions(reps)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("picker_load", [this](benchmark::State& s) { pickerLoad(s); })
        ->Repetitions(reps)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("started", [this](benchmark::State& s) { started(s); })
        ->Repetitions(reps)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }

  // Scenarios 1 and 2 compare against their reference with goals 1.3 and 1.5. The two scenario 4
  // rows carry only our median, with "-" wherever no median was recorded.
  std::vector<TableRow> rows(const MedianReporter& m) const override {
    std::vector<TableRow> out;
    out.push_back(
        RatioRow(QStringLiteral("1 console load+refresh (60 listed, 40 started, 10 years)"),
                 m.ms("console_load"), m.ms("console_load_ref"), 1.3, false));
    out.push_back(RatioRow(QStringLiteral("2 start write, SaveRs to commit (start ST)"),
                           m.ms("start_write"), m.ms("start_write_ref"), 1.5, false));
    const QString sets = config_.quick ? QStringLiteral("1,000") : QStringLiteral("10,000");
    // The scenario title is the label plus the account-set count, e.g. "4 picker load (1,000
    // account sets)" in quick mode.
    for (const auto& [name, title] :
         {std::pair{"picker_load", "4 picker load"}, {"started", "4 started"}}) {
      TableRow r;
      r.scenario = QString::fromLatin1(title) + QStringLiteral(" (") + sets +
                   QStringLiteral(" account sets)");
      const auto v = m.ms(name);
      r.ours = v ? FormatMs(*v) : QStringLiteral("-");
      r.reference = r.ratio = r.goal = QStringLiteral("-");
      r.met = QStringLiteral("(figure only)");
      out.push_back(r);
    }
    return out;
  }

  void afterRun(const MedianReporter&) override {
    // The start-write profile only runs when asked for, after the benchmarks. Its lines reach the
    // notes through startProfile_.
    if (config_.profile) profileStart();
  }

  std::vector<QString> notes() const override {
    std::vector<QString> out;
    // Tallies the captured load window by statement prefix and by Open events. The note reports
    // those counts with the untimed setup size and whether two captured loads matched.
    if (loadCapture_) {
      int attach = 0, detach = 0, opens = 0;
      for (const SqlEvent& e : loadCapture_->window) {
        attach += e.text.startsWith("ATTACH") ? 1 : 0;
        detach += e.text.startsWith("DETACH") ? 1 : 0;
        opens += e.kind == SqlEvent::Kind::Open ? 1 : 0;
      }
      out.push_back(QStringLiteral("1: the reference replays %1 captured statements per load (%2 "
                                   "connections opened, %3 ATTACH, %4 DETACH; %5 statements before "
                                   "it, untimed); two captured loads ran the same statements: %6")
                        .arg(StatementCount(loadCapture_->window))
                        .arg(opens)
                        .arg(attach)
                        .arg(detach)
                        .arg(StatementCount(loadCapture_->setup))
                        .arg(loadCapture_->steady ? QStringLiteral("yes") : QStringLiteral("NO")));
    }
    if (startCapture_)
      out.push_back(
          QStringLiteral("2: the reference replays the write's transaction: %1 statements from "
                         "BEGIN to COMMIT on the database service's connection; ours also runs "
                         "the checks before it (%2 statements in all)")
              .arg(StatementCount(startCapture_->transaction))
              .arg(startCapture_->allStatements));
    out.insert(out.end(), startProfile_.begin(), startProfile_.end());
    return out;
  }

 private:
  // setup holds everything before the "load" mark, replayed once untimed. window holds one
  // steady-state load. steady records whether a later load ran the same statements.
  struct LoadCapture {
    SqlEvents setup, window;
    bool steady = false;
  };
  // setup holds the writing connection's statements before BEGIN, and transaction holds BEGIN
  // through COMMIT. allStatements counts the whole save window across all connections.
  struct StartCapture {
    SqlEvents setup, transaction;
    int allStatements = 0;
  };

  // One start write with every statement's time taken by SQLite: how much of
  // the write's wall time the checks before the transaction, the transaction
  // itself and what follows it spend in statements, and the costliest
  // statements, numbers and quoted values left out.
  void profileStart() {
    const QString dir = start_.freshCopy();
    SqlEvents events;
    double wallMs = 0;
    QStringList shown;
    {
      // Profile capture has SQLite time every statement. Only the DoCommand between the "save"
      // marks is wall-timed, so console start-up stays outside both figures.
      CaptureScope capture(dir, CaptureScope::Kind::Profile);
      WithConsole(
          dir, QStringLiteral("001"), shown,
          [&](console::FrmSysStart& form, console::MemoryConsoleView& view, app::HostEnvironment&) {
            PrepareStart(form, view);
            capture.mark("save");
            const auto t0 = Clock::now();
            form.DoCommand(QStringLiteral("SaveRs"));
            wallMs = Seconds(Clock::now() - t0) * 1000.0;
            capture.mark("save-end");
          });
      events = capture.events();
    }
    const SqlEvents window = Between(events, "save", "save-end");
    // Only Profile events are counted. Statements before the first BEGIN count as checks, BEGIN
    // and COMMIT both count in the transaction, and everything after COMMIT counts as after. For
    // example, SELECT, BEGIN, INSERT, COMMIT, SELECT gives counts 1, 3 and 1.
    enum Phase { kChecks, kTransaction, kAfter };
    std::array<double, 3> phaseMs{};
    std::array<int, 3> phaseCount{};
    Phase phase = kChecks;
    for (const SqlEvent& e : window) {
      if (e.kind != SqlEvent::Kind::Profile) continue;
      const bool begin = e.text.trimmed().toUpper().startsWith("BEGIN");
      const bool commit = e.text.trimmed().toUpper().startsWith("COMMIT");
      if (phase == kChecks && begin) phase = kTransaction;
      phaseMs[phase] += ProfileMs(e);
      ++phaseCount[phase];
      if (phase == kTransaction && commit) phase = kAfter;
    }
    // The three phase totals add up to the time spent inside SQLite statements. It is printed next
    // to the wall time, so the rest of the save is the gap between the two.
    const double inSql = phaseMs[0] + phaseMs[1] + phaseMs[2];
    startProfile_.push_back(
        QStringLiteral("2 profile of one start write: %1 wall, %2 in SQLite statements: checks "
                       "before the transaction %3 (%4 statements), the transaction %5 (%6), "
                       "after the commit %7 (%8)")
            .arg(FormatMs(wallMs), FormatMs(inSql), FormatMs(phaseMs[0]))
            .arg(phaseCount[0])
            .arg(FormatMs(phaseMs[1]))
            .arg(phaseCount[1])
            .arg(FormatMs(phaseMs[2]))
            .arg(phaseCount[2]));
    const std::vector<StatementGroup> groups = GroupProfile(window, 100);
    // Prints at most the eight groups GroupProfile returns first, each with its time, count and
    // text.
    for (size_t i = 0; i < groups.size() && i < 8; ++i)
      startProfile_.push_back(QStringLiteral("    %1  x%2  %3")
                                  .arg(FormatMs(groups[i].ms), 9)
                                  .arg(groups[i].count, -4)
                                  .arg(groups[i].text));
  }

  void consoleLoad(benchmark::State& state) {
    QStringList shown;
    WithConsole(
        load_.freshCopy(), QStringLiteral("001"), shown,
        [&](console::FrmSysStart& form, console::MemoryConsoleView& view, app::HostEnvironment&) {
          // The list is checked once before timing, so a wrong store fails before any iteration.
          // The timed loop then reloads on the same form.
          CheckLoadedList(view, shown);
          for (auto _ : state) LoadList(form);
        });
    if (!shown.isEmpty()) state.SkipWithError("the console showed a message");
  }

  // Built once and memoized in loadCapture_. Two loads run before the "load" mark so the captured
  // window is a warmed-up load. A fourth load is captured separately to compare against it.
  const LoadCapture& loadCapture() {
    if (loadCapture_) return *loadCapture_;
    const QString dir = load_.freshCopy();
    CaptureScope capture(dir);
    QStringList shown;
    WithConsole(
        dir, QStringLiteral("001"), shown,
        [&](console::FrmSysStart& form, console::MemoryConsoleView&, app::HostEnvironment&) {
          LoadList(form);
          LoadList(form);
          capture.mark("load");
          LoadList(form);
          capture.mark("load-end");
          capture.mark("again");
          LoadList(form);
          capture.mark("again-end");
        });
    const SqlEvents events = capture.events();
    LoadCapture c;
    c.setup = Before(events, "load");
    c.window = Between(events, "load", "load-end");
    c.steady = SameWork(c.window, Between(events, "again", "again-end"));
    loadCapture_ = std::move(c);
    return *loadCapture_;
  }

  void consoleLoadRef(benchmark::State& state) {
    const LoadCapture& c = loadCapture();
    // A fresh copy puts back the folder the capture ran against, so the replayed statements meet
    // the same data. The setup replay runs before the timed loop.
    load_.freshCopy();  // the folder the capture ran in, as it was
    Replay replay;
    replay.run(c.setup);
    int failed = 0;
    // Replay::run returns the number of failed statements. Any failure marks the reference as
    // errored rather than reporting a misleading time.
    for (auto _ : state) failed += replay.run(c.window);
    if (failed > 0) state.SkipWithError("replayed statements failed");
  }

  void startWrite(benchmark::State& state) {
    // Each iteration starts a new console on a fresh copy, because a start can only be written
    // once. Only the SaveRs command goes into the iteration time.
    for (auto _ : state) {
      const QString dir = start_.freshCopy();
      QStringList shown;
      double seconds = 0;
      WithConsole(
          dir, QStringLiteral("001"), shown,
          [&](console::FrmSysStart& form, console::MemoryConsoleView& view, app::HostEnvironment&) {
            PrepareStart(form, view);
            const auto t0 = Clock::now();
            form.DoCommand(QStringLiteral("SaveRs"));
            seconds = Seconds(Clock::now() - t0);
          });
      state.SetIterationTime(seconds);
      // A shown message means the save asked or complained, so the benchmark stops with that text.
      // Otherwise the store is checked for the written start.
      if (!shown.isEmpty()) {
        state.SkipWithError(shown.join(QLatin1Char(' ')).toUtf8().constData());
        break;
      }
      CheckStarted(dir);
    }
  }

  const StartCapture& startCapture() {
    if (startCapture_) return *startCapture_;
    const QString dir = start_.freshCopy();
    CaptureScope capture(dir);
    QStringList shown;
    WithConsole(
        dir, QStringLiteral("001"), shown,
        [&](console::FrmSysStart& form, console::MemoryConsoleView& view, app::HostEnvironment&) {
          PrepareStart(form, view);
          capture.mark("save");
          form.DoCommand(QStringLiteral("SaveRs"));
          capture.mark("save-end");
        });
    const SqlEvents events = capture.events();
    const SqlEvents window = Between(events, "save", "save-end");
    StartCapture c;
    c.allStatements = StatementCount(window);
    QByteArray writer;
    // The writer is the connection of the last BEGIN in the window. If no connection began a
    // transaction there is nothing to replay, so it throws.
    for (const SqlEvent& e : window)
      if (e.kind == SqlEvent::Kind::Statement && e.text.startsWith("BEGIN")) writer = e.connection;
    if (writer.isEmpty()) throw std::runtime_error("the start write ran no transaction");
    // Untimed: what that connection ran before, to bring a fresh one to the
    // same state (its attached databases, its schemas read).
    c.setup = OfConnection(Before(events, "save"), writer);
    // The writer's statements in the window up to BEGIN join the untimed setup. BEGIN through the
    // first COMMIT after it form the transaction, and the loop stops there.
    bool inside = false;
    for (const SqlEvent& e : OfConnection(window, writer)) {
      if (e.kind == SqlEvent::Kind::Statement && e.text.startsWith("BEGIN")) inside = true;
      (inside ? c.transaction : c.setup).push_back(e);
      if (inside && e.kind == SqlEvent::Kind::Statement && e.text.startsWith("COMMIT")) break;
    }
    startCapture_ = std::move(c);
    return *startCapture_;
  }

  void startWriteRef(benchmark::State& state) {
    const StartCapture& c = startCapture();
    int failed = 0;
    // Each iteration gets a fresh copy and a new Replay, so the transaction always runs against
    // the starting data. Setup statements are replayed untimed before the clock starts.
    for (auto _ : state) {
      start_.freshCopy();
      Replay replay;
      failed += replay.run(c.setup);
      const auto t0 = Clock::now();
      failed += replay.run(c.transaction);
      state.SetIterationTime(Seconds(Clock::now() - t0));
    }
    if (failed > 0) state.SkipWithError("replayed statements failed");
  }

  void pickerLoad(benchmark::State& state) {
    QStringList shown;
    int rows = 0;
    WithPicker(accounts_.freshCopy(), shown,
               [&](picker::FrmSelAcc_id& form, app::HostEnvironment&) {
                 // Each iteration attaches a new in-memory picker view, runs Form_Load and
                 // detaches again. Only the last iteration's grid row count is checked, and it
                 // must equal accountSets + 1 (1,001 in quick mode).
                 for (auto _ : state) {
                   picker::MemoryPickerView view(form);
                   form.attachView(&view);
                   form.Form_Load();
                   rows = view.Grid().rows();
                   form.attachView(nullptr);
                 }
               });
    if (rows != accounts_.options().accountSets + 1)
      state.SkipWithError("the picker did not list every account set");
  }

  void started(benchmark::State& state) {
    const QString dir = accounts_.freshCopy();
    QStringList shown;
    // The host environment, presenter and window host are built once outside the loop, so only
    // GetAllStartedSys is timed. A false return ends the loop early.
    app::HostEnvironment env(OptionsFor(dir));
    env.setPresenter(std::make_unique<QuietPresenter>(shown));
    app::TerminalWindowHost windows({});
    entry::ISysStart sysStart(env.factory(), env.platform(), windows);
    QString codes;
    for (auto _ : state) {
      if (!sysStart.GetAllStartedSys(env.login()->klDBName(), QStringLiteral("001"), codes)) break;
    }
    // Counts codes as commas plus one. Ten started subsystems should give nine commas.
    if (codes.count(QLatin1Char(',')) + 1 != 10)
      state.SkipWithError("started did not list the ten codes");
  }

  // Held by reference, so the BenchConfig must outlive these scenarios and the benchmarks
  // registered with `this`.
  const BenchConfig& config_;
  PristineStore load_, start_, accounts_;
  // Captures stay empty until a reference benchmark first needs them. notes() only reports those
  // that exist.
  std::optional<LoadCapture> loadCapture_;
  std::vector<QString> startProfile_;
  std::optional<StartCapture> startCapture_;
};

}  // namespace

std::unique_ptr<Scenarios> MakeConsoleScenarios(const BenchConfig& config) {
  return std::make_unique<ConsoleScenarios>(config);
}

}  // namespace modora::bench
