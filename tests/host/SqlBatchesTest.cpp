// Scripts cut into batches at GO lines, as `modora sql --file` runs them.
#include "app/cli/sql/SqlBatches.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace modora {
namespace {

using app::SplitBatches;

TEST(SqlBatches, CutAtLinesHoldingOnlyGo) {
  struct Case {
    const char* script;
    std::vector<std::pair<QString, int>> batches;  // text and first line
  };
  const Case cases[] = {
      {"select 1", {{"select 1", 1}}},
      {"select 1\nGO\nselect 2\n", {{"select 1", 1}, {"select 2", 3}}},
      // Any letter case, blanks around it, CRLF line ends.
      {"a\r\n  go  \r\nb\r\n\tGo\r\nc", {{"a", 1}, {"b", 3}, {"c", 5}}},
      // Blank lines around a batch are not part of it; blank batches are dropped.
      {"GO\n\n\nselect 1\n  \nGO\nGO\n   \ngo\n", {{"select 1", 4}}},
      {"select 1\n\nselect 2\n\n", {{"select 1\n\nselect 2", 1}}},
      // GO as part of a line, or with a count or a word, cuts nothing.
      {"select 1 go\nGOTO x\nGO 2\n-- GO\nselect 'GO'",
       {{"select 1 go\nGOTO x\nGO 2\n-- GO\nselect 'GO'", 1}}},
      // A statement over several lines stays whole.
      {"update t\n set a=1\n where b=2\nGO\nselect *\n from t",
       {{"update t\n set a=1\n where b=2", 1}, {"select *\n from t", 5}}},
      {"", {}},
      {"\n  \nGO\n", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<QString, int>> got;
    for (const app::SqlBatch& b : SplitBatches(QString::fromUtf8(c.script)))
      got.emplace_back(b.text, b.firstLine);
    EXPECT_EQ(got, c.batches) << c.script;
  }
}

}  // namespace
}  // namespace modora
