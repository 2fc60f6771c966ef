// A script cut into batches the way SQL Server's own tools cut it: a line that
// holds only GO (any letter case, blanks around it allowed) ends a batch and
// is sent to no server. The cut is made on lines alone, so a GO line inside a
// multi-line string or comment cuts there too, as it does in those tools.
#pragma once

#include <QString>
#include <vector>

namespace modora::app {

struct SqlBatch {
  QString text;   // the batch's lines, blank ones at its ends left out, joined by "\n"
  int firstLine;  // line of the script (from 1) where its first non-blank line is
};

// The batches of `script` in order. Batches holding only blanks (around or
// between GO lines) are left out, so an empty script gives none. Lines may end
// in "\n" or "\r\n".
std::vector<SqlBatch> SplitBatches(const QString& script);

}  // namespace modora::app
