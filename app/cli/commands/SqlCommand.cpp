/*
 * Runs T-SQL from the command line or a file for `modora sql`. run first turns the options into a
 * Request (batches, optional database, output format), which ends with a usage exit on any
 * conflict. It then checks that the caller may administer, and only then opens a trace and a
 * result writer. Execute opens a connection, optionally switches database, and runs the batches in
 * order, passing each statement's result to the writer. The first error stops everything after
 * being given to the writer and said on stderr. The writer is finished in every case once it
 * exists.
 */
#include "app/cli/commands/SqlCommand.h"

#include "app/cli/MessageText.h"
#include "app/cli/sql/SqlBatches.h"
#include "app/cli/sql/SqlResultWriter.h"
#include "app/services/HostLogin.h"
#include "app/services/Trace.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/text/SqlText.h>

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>
#include <optional>

namespace modora::app {
namespace {

using Format = SqlResultWriter::Format;

// What the command line asks for.
struct Request {
  std::vector<SqlBatch> batches;
  // Only a file run reports which batch failed and the line it started on.
  bool fromFile = false;
  QString database;  // empty: the connection's own
  Format format = Format::Table;
};

// A language that does not parse falls back to English.
entry::MessageCatalogue CatalogueOf(const QString& language) {
  return entry::MessageCatalogue::load(
      entry::ParseLanguage(language).value_or(entry::MessageCatalogue::Language::English));
}

// Host messages live in the catalogue under kHostKeyPrefix, so callers give only the short name.
QString HostText(const entry::MessageCatalogue& catalogue, const char* name,
                 const QStringList& args = {}) {
  return catalogue.format(entry::kHostKeyPrefix + QLatin1String(name), args);
}

// The script of --file (- for standard input) as text; nullopt after a message.
std::optional<QString> ReadScript(const QString& path, QTextStream& err) {
  // "-" opens standard input through QFile's FILE* overload; any other value is treated as a path.
  QFile file(path);
  const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                 : file.open(QIODevice::ReadOnly);
  if (!opened) {
    err << "modora sql: cannot read " << path << ": " << file.errorString() << '\n';
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // readAll can stop part-way, so the device error is checked after it as well as at open.
  if (file.error() != QFileDevice::NoError) {
    err << "modora sql: cannot read " << path << ": " << file.errorString() << '\n';
    return std::nullopt;
  }
  // Text in another encoding would reach the store with its characters replaced.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString script = utf8(bytes);
  // A single invalid byte sequence rejects the whole script rather than sending replacement
  // characters to the store.
  if (utf8.hasError()) {
    err << "modora sql: " << path << " is not UTF-8 text\n";
    return std::nullopt;
  }
  return script;
}

// The request of the options; nullopt after a usage message.
std::optional<Request> ReadRequest(const QCommandLineParser& p, QTextStream& err) {
  Request r;
  const bool json = p.isSet(QStringLiteral("json"));
  const bool csv = p.isSet(QStringLiteral("csv"));
  if (json && csv) {
    err << "modora sql: --json and --csv exclude each other\n";
    return std::nullopt;
  }
  // At most one flag is set by now; table output is the default.
  r.format = json ? Format::Json : csv ? Format::Csv : Format::Table;
  r.database = p.value(QStringLiteral("database"));
  // Given but empty is wrong usage. Absent leaves the name empty, which means the connection's own
  // database.
  if (p.isSet(QStringLiteral("database")) && r.database.isEmpty()) {
    err << "modora sql: --database needs a name\n";
    return std::nullopt;
  }
  const QStringList texts = p.positionalArguments();
  r.fromFile = p.isSet(QStringLiteral("file"));
  // Unquoted SQL would arrive as several arguments, so more than one is refused instead of joined.
  if (texts.size() > 1) {
    err << "modora sql: give the SQL text as one argument (in quotes)\n";
    return std::nullopt;
  }
  if (r.fromFile && !texts.isEmpty()) {
    err << "modora sql: give either the SQL text or --file, not both\n";
    return std::nullopt;
  }
  if (r.fromFile) {
    const std::optional<QString> script = ReadScript(p.value(QStringLiteral("file")), err);
    if (!script) return std::nullopt;
    r.batches = SplitBatches(*script);
  } else if (!texts.isEmpty() && !texts.first().trimmed().isEmpty()) {
    r.batches.push_back({texts.first(), 1});
  }
  // This also catches a file that split into no batches.
  if (r.batches.empty()) {
    err << "modora sql: no SQL text (give it as an argument or with --file FILE)\n";
    return std::nullopt;
  }
  return r;
}

// Runs the request on a connection of `connectionText`; false after the error
// was handed to the writer and said on `err`.
bool Execute(const Request& request, const QString& connectionText, Trace& trace,
             SqlResultWriter& writer, const entry::MessageCatalogue& catalogue, QTextStream& err) {
  // Statement errors go to the writer and to stderr with their native error number; the batch
  // number is added by the loop only for file runs.
  const auto fail = [&](const ado::Error& e) {
    writer.error(e);
    err << HostText(catalogue, "Sql_Statement_Error",
                    {QString::number(e.nativeError()), e.description()})
        << '\n';
  };
  ado::Connection connection;
  // Every statement text the connection sends is copied to the trace under "connection".
  connection.setObserver(
      [&trace](const QString& sql) { trace.sql(QStringLiteral("connection"), sql); });
  try {
    connection.open(connectionText);
  } catch (const ado::Error& e) {
    // An open failure uses its own message, not `fail`, because no statement ran.
    writer.error(e);
    err << "modora sql: " << HostText(catalogue, "Sql_Open_Failed", {ErrorText(e)}) << '\n';
    return false;
  }
  if (!request.database.isEmpty()) {
    try {
      // The name passes through text::SqlIdent before it is joined to `use `.
      connection.execute(QStringLiteral("use ") + text::SqlIdent(request.database));
    } catch (const ado::Error& e) {
      fail(e);
      return false;
    }
  }
  // Batches run strictly in order, and the first one that throws ends the run; later batches never
  // start.
  for (size_t i = 0; i < request.batches.size(); ++i) {
    const SqlBatch& batch = request.batches[i];
    try {
      connection.executeEach(batch.text, [&writer](ado::StatementResult&& r) { writer.result(r); });
    } catch (const ado::Error& e) {
      fail(e);
      if (request.fromFile)
        err << HostText(catalogue, "Sql_Batch_Failed",
                        {QString::number(i + 1), QString::number(batch.firstLine)})
            << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

void SqlCommand::addOptions(QCommandLineParser& p) const {
  p.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The T-SQL to run (one batch)."));
  p.addOption(
      {QStringLiteral("file"),
       QStringLiteral("Run the T-SQL of FILE (- for standard input): batches apart by GO lines."),
       QStringLiteral("FILE")});
  p.addOption({QStringLiteral("database"), QStringLiteral("Make NAME the current database first."),
               QStringLiteral("NAME")});
  p.addOption({QStringLiteral("json"), QStringLiteral("Print the results as one JSON document.")});
  p.addOption({QStringLiteral("csv"),
               QStringLiteral("Print the result sets as CSV; counts and errors go to stderr.")});
}

// Unlike the option texts, this help comes from the catalogue in the requested language.
QString SqlCommand::helpText(const QString& language) const {
  return CatalogueOf(language).text(entry::kHostKeyPrefix + QLatin1String("Sql_Help"));
}

int SqlCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const std::optional<Request> request = ReadRequest(p, err);
  // Usage errors are reported before the catalogue is loaded or rights are checked.
  if (!request) return kExitUsage;
  const entry::MessageCatalogue catalogue = CatalogueOf(common.language);
  // The rights check comes before any trace or connection is opened, so a refused caller touches
  // nothing.
  if (!HostLogin::MayAdminister(common)) {
    err << "modora sql: " << HostText(catalogue, "Sql_Not_Admin") << '\n';
    return kExitRefused;
  }
  const std::unique_ptr<Trace> trace = Trace::open(common.traceFile);
  const std::unique_ptr<SqlResultWriter> writer =
      MakeSqlResultWriter(request->format, out, err, catalogue);
  const bool done = Execute(*request, common.connectionText, *trace, *writer, catalogue, err);
  // This runs after a failed Execute too, so the writer always closes out whatever results and
  // error it was given.
  writer->finish();
  return done ? kExitDone : kExitRefused;
}

}  // namespace modora::app
