/*
 * Records what SQLite connections do into a marker file in their store folder, reads it back,
 * compares it and replays it. CaptureScope creates the marker file and registers OnOpen as an
 * automatic extension. Each connection opened afterwards then checks its own folder for the marker
 * and, if found, logs its opening and installs OnTrace, which appends one length-prefixed record
 * per statement, close or timing. events() parses the file into SqlEvents; Between, Before,
 * SameWork and GroupProfile slice and compare them, and Replay runs them again on connections from
 * OpenLikeTheDriver.
 */
#include "SqlCapture.h"

#include "ado/SqliteFunctions.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace modora::bench {
namespace {

// Both names start with '/' because they are appended directly to a folder path.
const char kCaptureFile[] = "/.sql-capture";
const char kProfileFile[] = "/.sql-profile";

// The file `name` in the folder of a connection's main database, when it
// exists: the folder is being captured (or profiled).
QByteArray MarkerFileOf(sqlite3* db, const char* name) {
  // A connection with an empty main file name, such as an in-memory database, is never captured.
  // The check touches the file system on every call, so once the file is removed even already
  // traced connections stop writing.
  const char* main = sqlite3_db_filename(db, "main");
  if (main == nullptr || *main == '\0') return {};
  QByteArray dir(main);
  const qsizetype slash = dir.lastIndexOf('/');
  if (slash < 0) return {};
  QByteArray file = dir.left(slash) + name;
  return QFileInfo::exists(QString::fromLocal8Bit(file)) ? file : QByteArray();
}

QByteArray CaptureFileOf(sqlite3* db) { return MarkerFileOf(db, kCaptureFile); }

// The id is the connection's pointer in hex, so a closed connection's id can return for a later
// one; SameWork and Replay allow for that on Close and Open.
QByteArray IdOf(const void* db) { return QByteArray::number(reinterpret_cast<quintptr>(db), 16); }

// One record: kind, connection id and text, the text's length first so that
// any text can be read back.
void Append(const QByteArray& file, char kind, const QByteArray& id, const QByteArray& text) {
  // The file is opened in append mode and closed for each record, so no handle is kept; a record
  // whose file cannot be opened is dropped without error.
  std::FILE* f = std::fopen(file.constData(), "ab");
  if (f == nullptr) return;
  // Layout: kind, id and byte length on one line, then the text and a newline; a 25-byte statement
  // on connection 7f3a is the line S 7f3a 25, the 25 bytes, then a newline.
  const QByteArray head =
      QByteArray(1, kind) + ' ' + id + ' ' + QByteArray::number(text.size()) + '\n';
  std::fwrite(head.constData(), 1, static_cast<size_t>(head.size()), f);
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), f);
  std::fputc('\n', f);
  std::fclose(f);
}

int OnTrace(unsigned type, void*, void* p, void* x) {
  if (type == SQLITE_TRACE_STMT) {
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* unexpanded = static_cast<const char*>(x);
    // Statements run inside a trigger arrive with a text starting with -- instead of their SQL,
    // and are skipped.
    if (unexpanded != nullptr && unexpanded[0] == '-' && unexpanded[1] == '-')
      return 0;  // a trigger
    sqlite3* db = sqlite3_db_handle(stmt);
    const QByteArray file = CaptureFileOf(db);
    if (file.isEmpty()) return 0;
    // The expanded text has bound values spliced in; when SQLite cannot produce it, the text as
    // prepared is recorded instead.
    char* expanded = sqlite3_expanded_sql(stmt);
    Append(file, 'S', IdOf(db), QByteArray(expanded != nullptr ? expanded : unexpanded));
    sqlite3_free(expanded);
  } else if (type == SQLITE_TRACE_PROFILE) {
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    // Here x points to the run time in nanoseconds, stored in the id field; the SQL is the
    // prepared text, without bound values.
    const QByteArray file = MarkerFileOf(sqlite3_db_handle(stmt), kProfileFile);
    const char* sql = sqlite3_sql(stmt);
    if (!file.isEmpty() && sql != nullptr)
      Append(file, 'P', QByteArray::number(*static_cast<const sqlite3_int64*>(x)), QByteArray(sql));
  } else if (type == SQLITE_TRACE_CLOSE) {
    auto* db = static_cast<sqlite3*>(p);
    const QByteArray file = CaptureFileOf(db);
    if (!file.isEmpty()) Append(file, 'C', IdOf(db), {});
  }
  return 0;
}

// SQLite calls this for each connection opened while the extension is registered. Markers are
// looked for only here, so a connection opened before the scope began is not traced, and the two
// markers choose their trace events independently.
int OnOpen(sqlite3* db, const char**, const sqlite3_api_routines*) {
  unsigned mask = 0;
  if (const QByteArray file = CaptureFileOf(db); !file.isEmpty()) {
    Append(file, 'O', IdOf(db), QByteArray(sqlite3_db_filename(db, "main")));
    mask |= SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE;
  }
  if (!MarkerFileOf(db, kProfileFile).isEmpty()) mask |= SQLITE_TRACE_PROFILE;
  if (mask != 0) sqlite3_trace_v2(db, mask, OnTrace, nullptr);
  return SQLITE_OK;
}

// SQLite calls an automatic extension with the connection as its first
// argument; it is registered under the generic entry-point type.
auto EntryPoint() { return reinterpret_cast<void (*)(void)>(&OnOpen); }

}  // namespace

// Creates or empties the marker file before registering the extension, so recording starts from an
// empty file and covers only connections opened afterwards on this folder.
CaptureScope::CaptureScope(QString storeDir, Kind kind)
    : file_(std::move(storeDir) +
            QLatin1String(kind == Kind::Statements ? kCaptureFile : kProfileFile)) {
  QFile f(file_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot create " + file_.toStdString());
  sqlite3_auto_extension(EntryPoint());
}

// Deleting the file also silences connections that are already traced, so events() has to be read
// before the scope ends.
CaptureScope::~CaptureScope() {
  sqlite3_cancel_auto_extension(EntryPoint());
  QFile::remove(file_);
}

// A mark uses - as its id and goes into the same file, so it falls in order among the connections'
// records.
void CaptureScope::mark(const QByteArray& label) {
  Append(QFile::encodeName(file_), 'M', "-", label);
}

SqlEvents CaptureScope::events() const {
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file_.toStdString());
  const QByteArray all = f.readAll();
  SqlEvents out;
  qsizetype at = 0;
  // The header gives the text's length and the text is taken by that length, so texts holding
  // newlines or spaces survive. Example: the header M - 5 followed by begin gives a Mark with text
  // begin and moves 12 bytes on: 5 of header, its newline, 5 of text and the closing newline.
  while (at < all.size()) {
    const qsizetype eol = all.indexOf('\n', at);
    // A trailing header without a newline ends the read instead of failing.
    if (eol < 0) break;
    const QList<QByteArray> head = all.mid(at, eol - at).split(' ');
    if (head.size() != 3) throw std::runtime_error("unreadable capture record");
    const qsizetype length = head[2].toLongLong();
    SqlEvent e{SqlEvent::Kind::Mark, head[1], all.mid(eol + 1, length)};
    switch (head[0].at(0)) {
      case 'O':
        e.kind = SqlEvent::Kind::Open;
        break;
      case 'S':
        e.kind = SqlEvent::Kind::Statement;
        break;
      case 'C':
        e.kind = SqlEvent::Kind::Close;
        break;
      case 'P':
        e.kind = SqlEvent::Kind::Profile;
        break;
      // An unknown kind letter is read as a Mark.
      default:
        e.kind = SqlEvent::Kind::Mark;
        break;
    }
    out.push_back(std::move(e));
    at = eol + 1 + length + 1;
  }
  return out;
}

// Marks themselves are never returned. Collection starts at the first begin mark and stops at the
// first end mark, whichever comes first; if end comes before begin, or both labels are equal, the
// result is empty.
SqlEvents Between(const SqlEvents& events, const QByteArray& begin, const QByteArray& end) {
  SqlEvents out;
  bool inside = false;
  for (const SqlEvent& e : events) {
    if (e.kind == SqlEvent::Kind::Mark) {
      if (e.text == begin) inside = true;
      if (e.text == end) break;
      continue;
    }
    if (inside) out.push_back(e);
  }
  return out;
}

// Stops at the first mark named label and leaves every mark out; with no such mark it returns all
// non-mark events.
SqlEvents Before(const SqlEvents& events, const QByteArray& label) {
  SqlEvents out;
  for (const SqlEvent& e : events) {
    if (e.kind == SqlEvent::Kind::Mark && e.text == label) break;
    if (e.kind != SqlEvent::Kind::Mark) out.push_back(e);
  }
  return out;
}

// Events must match position by position in kind and text. Each of a's ids must keep pairing with
// the same id of b; a Close drops the pairing, so a pointer reused for a new connection may pair
// anew.
bool SameWork(const SqlEvents& a, const SqlEvents& b) {
  if (a.size() != b.size()) return false;
  std::map<QByteArray, QByteArray> ids;  // a's id -> b's id
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].text != b[i].text) return false;
    auto [it, added] = ids.emplace(a[i].connection, b[i].connection);
    if (!added && it->second != b[i].connection) return false;
    if (a[i].kind == SqlEvent::Kind::Close) ids.erase(a[i].connection);
  }
  return true;
}

int StatementCount(const SqlEvents& events) {
  int n = 0;
  for (const SqlEvent& e : events) n += e.kind == SqlEvent::Kind::Statement ? 1 : 0;
  return n;
}

// Opens read-write without the create flag, so the file must already exist; a handle SQLite may
// allocate on failure is closed before throwing. The connection gets extended result codes, the
// functions from RegisterSqlServerFunctions and a 30-second busy timeout.
sqlite3* OpenLikeTheDriver(const QByteArray& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw std::runtime_error("cannot open " + file.toStdString());
  }
  sqlite3_extended_result_codes(db, 1);
  ado::RegisterSqlServerFunctions(db);
  sqlite3_busy_timeout(db, 30000);
  return db;
}

// Only the first statement in sql is prepared. Every column of every row is fetched in its own
// type, TEXT and BLOB as text, so the time spent includes reading the results.
bool RunStatement(sqlite3* db, const QByteArray& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  int rc;
  const int columns = sqlite3_column_count(stmt);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
          (void)sqlite3_column_int64(stmt, i);
          break;
        case SQLITE_FLOAT:
          (void)sqlite3_column_double(stmt, i);
          break;
        case SQLITE_NULL:
          break;
        default:
          (void)sqlite3_column_text(stmt, i);
          break;
      }
    }
  }
  sqlite3_finalize(stmt);
  // True only when stepping ended at SQLITE_DONE; an error on any step gives false.
  return rc == SQLITE_DONE;
}

Replay::~Replay() { closeAll(); }

void Replay::closeAll() {
  for (auto& [id, db] : open_) sqlite3_close_v2(db);
  open_.clear();
}

sqlite3* Replay::connection(const QByteArray& id) {
  const auto it = open_.find(id);
  if (it == open_.end())
    throw std::runtime_error("a statement on a connection the replay never opened");
  return it->second;
}

// An Open on an id that is already open closes the older handle first, as pointers can be reused.
// A statement on an id never opened throws, a Close of an unknown id is ignored, and Mark and
// Profile events do nothing.
int Replay::run(const SqlEvents& events) {
  int failed = 0;
  for (const SqlEvent& e : events) {
    switch (e.kind) {
      case SqlEvent::Kind::Open:
        if (open_.count(e.connection) != 0) sqlite3_close_v2(open_[e.connection]);
        open_[e.connection] = OpenLikeTheDriver(e.text);
        break;
      case SqlEvent::Kind::Statement:
        if (!RunStatement(connection(e.connection), e.text)) {
          ++failed;
          // The message is read from the same connection right after the failure, before another
          // statement can replace it.
          if (qEnvironmentVariableIsSet("MODORA_BENCH_DEBUG"))
            std::fprintf(stderr, "replay failed: %s: %s\n",
                         sqlite3_errmsg(connection(e.connection)), e.text.left(300).constData());
        }
        break;
      case SqlEvent::Kind::Close: {
        const auto it = open_.find(e.connection);
        if (it != open_.end()) {
          sqlite3_close_v2(it->second);
          open_.erase(it);
        }
        break;
      }
      case SqlEvent::Kind::Mark:
      case SqlEvent::Kind::Profile:
        break;
    }
  }
  return failed;
}

// The duration travels in the id field; 2,500,000 ns gives 2.5 ms.
double ProfileMs(const SqlEvent& e) { return e.connection.toLongLong() / 1e6; }

std::vector<StatementGroup> GroupProfile(const SqlEvents& events, int width) {
  // Whole-word digit runs and single-quoted strings become #, so WHERE id = 42 AND c = 'a' groups
  // as WHERE id = # AND c = #; digits inside names such as t1 stay, as no word boundary precedes
  // them.
  static const QRegularExpression kValues(QStringLiteral("\\b\\d+\\b|'[^']*'"));
  std::map<QString, StatementGroup> groups;
  for (const SqlEvent& e : events) {
    if (e.kind != SqlEvent::Kind::Profile) continue;
    // simplified() folds whitespace runs to one space, so layout alone does not split groups;
    // cutting to width then merges texts that differ only past that point.
    QString key = QString::fromUtf8(e.text).simplified();
    key.replace(kValues, QStringLiteral("#"));
    key = key.left(width);
    StatementGroup& g = groups[key];
    g.text = key;
    g.ms += ProfileMs(e);
    ++g.count;
  }
  std::vector<StatementGroup> out;
  for (auto& [key, g] : groups) out.push_back(std::move(g));
  // Sorted by total milliseconds, largest first; std::sort is not stable, so groups with equal
  // totals come in no fixed order.
  std::sort(out.begin(), out.end(),
            [](const StatementGroup& a, const StatementGroup& b) { return a.ms > b.ms; });
  return out;
}

}  // namespace modora::bench
