#pragma once
// A file's content as a test reads it back: whole, byte for byte, or line by line.

#include <string>
#include <vector>

class TextFile {
 public:
  // Empty when the file cannot be read.
  static std::string ReadAll(const std::wstring& path);
  // Read as text: a line ends at "\n" or "\r\n", neither kept.
  static std::vector<std::string> Lines(const std::wstring& path);
};
