// What the embedded store really runs, captured and replayed on the bare
// SQLite C API — the reference the console's timings are compared with.
//
// Capture: while a CaptureScope is alive, every SQLite connection opened on a
// store folder that holds the capture file records, into that file, its
// opening, each statement it starts (as SQLite ran it, bound values spliced
// in: ATTACH and DETACH too, and the statements of the native procedures)
// and its closing. The benchmark marks the stretch it times with mark(). The
// state lives in the capture file alone, found through each connection's
// file name: nothing is kept in the process.
//
// Replay: the events run straight through the C API, each connection opened
// where it was opened (with the store's SQL functions, as the driver opens
// it), each statement prepared, stepped through all its rows with every
// column read, and finalized.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

struct sqlite3;

namespace modora::bench {

struct SqlEvent {
  enum class Kind { Open, Statement, Close, Mark, Profile };
  Kind kind;
  QByteArray connection;  // the connection's id (Open, Statement, Close); nanoseconds (Profile)
  QByteArray text;        // the file (Open), the SQL (Statement, Profile), the label (Mark)
};
using SqlEvents = std::vector<SqlEvent>;

class CaptureScope {
 public:
  // Statements: what each connection opens, runs and closes. Profile: each
  // statement as prepared (values not spliced in) and the nanoseconds it ran.
  enum class Kind { Statements, Profile };
  // Starts capturing the connections opened on `storeDir` from now on.
  explicit CaptureScope(QString storeDir, Kind kind = Kind::Statements);
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

  void mark(const QByteArray& label);
  // Every event so far.
  SqlEvents events() const;

 private:
  QString file_;
};

// The events strictly between the marks `begin` and `end`.
SqlEvents Between(const SqlEvents& events, const QByteArray& begin, const QByteArray& end);
// The events before the mark `label`.
SqlEvents Before(const SqlEvents& events, const QByteArray& label);
// Two stretches that run the same statements on connections that correspond
// one to one (ids may differ between them).
bool SameWork(const SqlEvents& a, const SqlEvents& b);
int StatementCount(const SqlEvents& events);

// The Profile events of a stretch grouped by statement text, numbers and
// quoted values left out (the text cut to `width` characters), costliest
// first.
struct StatementGroup {
  QString text;
  double ms = 0;
  int count = 0;
};
std::vector<StatementGroup> GroupProfile(const SqlEvents& events, int width);
// The milliseconds of one Profile event.
double ProfileMs(const SqlEvent& e);

// Runs events on raw connections; connections stay open between runs until
// they are closed by an event or the replay ends.
class Replay {
 public:
  Replay() = default;
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // Returns the number of statements that failed (a replay of what
  // succeeded in the capture should fail none).
  int run(const SqlEvents& events);
  void closeAll();

 private:
  sqlite3* connection(const QByteArray& id);
  std::map<QByteArray, sqlite3*> open_;
};

// Opens a connection the way the embedded store's driver does, without its
// statements (those are part of the events).
sqlite3* OpenLikeTheDriver(const QByteArray& file);
// Prepares, steps through every row reading each column, finalizes. False
// when the statement failed.
bool RunStatement(sqlite3* db, const QByteArray& sql);

}  // namespace modora::bench
