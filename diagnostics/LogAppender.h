#pragma once
// Where the support log's writer thread puts its lines: the shared file (LogFile), or a
// test's own. Called on the writer thread only, so it may take as long as the disk does.

#include <string>
#include <vector>

class LogAppender {
 public:
  virtual ~LogAppender() = default;
  // Appends lines in order, each whole (its line break included); written[i] (sized as
  // lines) says whether lines[i] was.
  virtual void Append(const std::vector<std::string>& lines, std::vector<bool>& written) = 0;
};
