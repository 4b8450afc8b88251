#pragma once
// The Open dialog's filter for an <input type=file>'s accept list: one entry with every
// type the page takes (extensions as they are, MIME types by their usual extensions),
// then every file, as browsers offer. Pure.

#include <string>
#include <vector>

class AcceptFilter {
 public:
  // The accept attribute split at its commas, trimmed, lower case; empty ones dropped.
  static std::vector<std::wstring> Split(const std::wstring& accept);
  // The patterns ("*.png") the entries stand for, each once, in order; empty when the
  // entries name nothing known (every file then).
  static std::vector<std::wstring> PatternsFor(const std::vector<std::wstring>& entries);
  // The dialog's filter text (with its NUL separators, ending in two).
  static std::wstring DialogFilter(const std::vector<std::wstring>& entries);
};
