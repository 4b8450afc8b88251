#pragma once
// One call of the page's clipboard script (PageClipboardScript), read from its binding's
// JSON. Pure.

#include <optional>
#include <string>

struct ClipboardRequest {
  enum class Kind {
    Write,  // navigator.clipboard.writeText or write: answered
    Copy,   // a copy or cut event's data: nobody waits for an answer
    Read,   // readText or read: answered with the text
  };
  Kind kind = Kind::Copy;
  double id = 0;     // the promise to answer; 0 for Copy
  std::string text;  // UTF-8
  std::string html;  // UTF-8, empty when none

  // None for a payload that is not one (a page may call the binding itself).
  static std::optional<ClipboardRequest> Parse(const std::string& payload);
};
