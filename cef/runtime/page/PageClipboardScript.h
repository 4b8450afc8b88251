#pragma once
// The page's clipboard as the page uses it, given to every document in its own world
// before its scripts run: navigator.clipboard's writeText, write, readText and read, and
// the data of its trusted copy and cut events, all go to the window through kBinding
// (JSON: ClipboardRequest); an answer comes back through kAnswerFunction. What is
// written is decided on the native side; the script only refuses early what would be
// refused anyway (too large), so that a huge text never crosses the pipe.

#include <cstddef>
#include <string>

class PageClipboardScript {
 public:
  static const char kBinding[];
  // window[kAnswerFunction](id, ok, valueOrReason): settles request id's promise.
  static const char kAnswerFunction[];

  // The script, with the largest text (UTF-8 bytes) a page may write.
  static std::string Source(size_t maxTextBytes);
  // The expression that answers request id in its document.
  static std::string Answer(double id, bool ok, const std::string& valueOrReason);
};
