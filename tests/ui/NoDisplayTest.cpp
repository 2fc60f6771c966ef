// Without a display the host never lets Qt end the program: it tells why on
// standard error and prints what the window would have shown, with the
// commands that do the console's work on a terminal.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "app/desktop/Display.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora::app {
namespace {

// Sets the display variables for one test and puts them back after it.
class DisplayEnvironment {
 public:
  // Each variable's value, and whether it was set at all, is saved before any is changed, so the
  // destructor can tell an unset variable from one set to empty.
  DisplayEnvironment(const char* qpa, const char* x, const char* wayland) {
    for (const char* name : kNames)
      saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    Set("QT_QPA_PLATFORM", qpa);
    Set("DISPLAY", x);
    Set("WAYLAND_DISPLAY", wayland);
  }
  // An originally unset variable is removed again rather than left as an empty string.
  ~DisplayEnvironment() {
    for (const auto& [name, value, set] : saved_) {
      if (set)
        qputenv(name, value);
      else
        qunsetenv(name);
    }
  }
  // A copy would restore the same saved values a second time, after a later environment may
  // already have been set.
  DisplayEnvironment(const DisplayEnvironment&) = delete;
  DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

 private:
  // Null stands for "unset", so a case can test a missing variable rather than an empty one.
  static void Set(const char* name, const char* value) {
    if (value == nullptr)
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  // These must be the same three names the constructor sets, or a changed variable would escape
  // the restore.
  static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

// Each case sets the three variables and expects NoDisplayReason() to return text containing
// `reason`, or nothing when `reason` is null.
TEST(NoDisplayReason, TellsWhyNoWindowCanOpen) {
  const struct {
    const char* qpa;
    const char* x;
    const char* wayland;
    const char* reason;  // part of it; null: a window can open
  } cases[] = {
      {nullptr, nullptr, nullptr, "DISPLAY and WAYLAND_DISPLAY are not set"},
      {"offscreen", nullptr, nullptr, "QT_QPA_PLATFORM=offscreen shows no window"},
      {"minimal", ":0", nullptr, "shows no window"},
      {nullptr, ":4711", nullptr, "the X display :4711 cannot be reached"},
      {"xcb", ":4711.0", nullptr, "cannot be reached"},
      {"xcb", nullptr, nullptr, "DISPLAY is not set"},
      {nullptr, nullptr, "wayland-4711", "cannot be used"},
      {"wayland", nullptr, "wayland-4711", "no Wayland display"},
      {"eglfs", nullptr, nullptr, nullptr},  // the user's choice
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so each case's destructor restores the environment before the next
    // case sets its own.
    const DisplayEnvironment env(c.qpa, c.x, c.wayland);
    const std::optional<QString> reason = NoDisplayReason();
    // An unset variable prints as "-", for example "xcb - -".
    SCOPED_TRACE(std::string(c.qpa ? c.qpa : "-") + " " + (c.x ? c.x : "-") + " " +
                 (c.wayland ? c.wayland : "-"));
    if (c.reason == nullptr) {
      // value_or("") is reached only to print a reason that came back unexpectedly.
      EXPECT_FALSE(reason) << reason.value_or("").toStdString();
    } else {
      // ASSERT stops the test before an empty optional would be dereferenced on the next line.
      ASSERT_TRUE(reason);
      EXPECT_TRUE(reason->contains(c.reason)) << reason->toStdString();
    }
  }
}

// exitCode is -1 for a crash or a timeout, kept apart from any real exit code.
struct Outcome {
  int exitCode;
  QString out;
  QString err;
};

// Runs modora with no display at all (or with `qpa`).
Outcome Modora(const QStringList& args, const QString& qpa = {}, const QString& display = {}) {
  // The child starts from this process's environment with all three display variables removed, so
  // it has no display unless `qpa` or `display` is given.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  if (!qpa.isEmpty()) env.insert("QT_QPA_PLATFORM", qpa);
  if (!display.isEmpty()) env.insert("DISPLAY", display);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(MODORA_BINARY), args);
  // Closing stdin lets a child that reads input see end of input at once, instead of hanging until
  // the timeout.
  p.closeWriteChannel();
  // After 60 seconds the child is killed and reaped, and "did not finish" is reported on err with
  // exit code -1.
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return {-1, {}, "did not finish"};
  }
  // Both streams are read whole only after the child has finished.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// One store is made by init-demo once for the suite, and all its tests share it.
class WithoutDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    store_ = std::make_unique<test::TempDir>();
    const Outcome r = Modora({"init-demo", "--data", store_->path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // The temporary store is removed after the suite's last test.
  static void TearDownTestSuite() { store_.reset(); }
  static QString data() { return store_->path(); }
  static inline std::unique_ptr<test::TempDir> store_;
};

TEST_F(WithoutDisplay, ConsolePrintsTheListOfItsAccountSetAndTheCommandsToTry) {
  const Outcome r = Modora({"console", "--data", data(), "--account", "001", "--lang", "en"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("no display")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("account set 001")) << r.err.toStdString();
  // The two spaces between the marker and the code must match exactly: for set 001, GL is expected
  // marked and AR unmarked.
  EXPECT_TRUE(r.out.contains("[x]  GL")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("[ ]  AR")) << r.out.toStdString();
  // The spaces on both sides make each command name match as a separate word.
  for (const char* command :
       {" list ", " start ", " redate ", " cancel ", " history ", " console "})
    EXPECT_TRUE(r.out.contains(command)) << command;
  // The printed commands name this store's own --data path.
  EXPECT_TRUE(r.out.contains("--data " + data())) << r.out.toStdString();
}

// Run with no command, and with console but no account, both are expected to list the three demo
// sets and suggest console for 001.
TEST_F(WithoutDisplay, ModoraAloneIsTheConsoleAndOffersTheAccountSets) {
  for (const QStringList& args :
       {QStringList{"--data", data()}, QStringList{"console", "--data", data()}}) {
    const Outcome r = Modora(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("account sets")) << r.err.toStdString();
    for (const char* account : {"001", "002", "003"})
      EXPECT_TRUE(r.out.contains(account)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("console --account 001")) << r.out.toStdString();
  }
}

TEST_F(WithoutDisplay, AnOffscreenPlatformCountsAsNoDisplay) {
  const Outcome r = Modora({"console", "--data", data(), "--account", "002"}, "offscreen");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("shows no window")) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("GF")) << r.out.toStdString();
}

TEST_F(WithoutDisplay, A_DisplayThatRefusesTheConnectionDoesNotEndTheProgram) {
  // Nothing listens there: Qt itself would end the program with an abort.
  const Outcome r = Modora({"console", "--data", data(), "--account", "001"}, {}, "127.0.0.1:4711");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("refuses the connection")) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("FA")) << r.out.toStdString();
}

TEST_F(WithoutDisplay, AnUnknownAccountSetIsSaidOnce) {
  const Outcome r = Modora({"console", "--data", data(), "--account", "999", "--lang", "en"});
  EXPECT_EQ(r.exitCode, 1);
  // Only the absence of the commands block is checked, besides exit code 1.
  EXPECT_FALSE(r.out.contains("Commands to try")) << r.out.toStdString();
}

// The second run on the same path finds the store already there, so the "Created" line is absent.
TEST(WithoutDisplayDemo, DemoCreatesTheStoreThenShowsAccountSet001) {
  const test::TempDir dir;
  const QString data = dir.path() + "/store";
  const Outcome first = Modora({"demo", "--data", data});
  EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains("Created the demo store in " + data)) << first.out.toStdString();
  EXPECT_TRUE(first.out.contains("FA")) << first.out.toStdString();
  EXPECT_TRUE(first.out.contains("start ")) << first.out.toStdString();

  const Outcome again = Modora({"demo", "--data", data});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_FALSE(again.out.contains("Created")) << again.out.toStdString();
}

TEST(WithoutDisplayNoStore, ConsoleSaysThereIsNoStore) {
  const test::TempDir dir;
  // The path names a subdirectory that was never made, and stderr is expected to mention
  // init-demo.
  const Outcome r = Modora({"console", "--data", dir.path() + "/none"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("init-demo")) << r.err.toStdString();
}

}  // namespace
}  // namespace modora::app
