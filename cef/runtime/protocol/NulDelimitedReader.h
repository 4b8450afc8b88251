#pragma once
// Splits the engine's pipe stream into its messages: JSON texts, each ended by a NUL.
// A message longer than the limit is not kept: its bytes are skipped up to its NUL and
// only its first bytes are handed on, so that whoever waits for its answer can be told.

#include <cstddef>
#include <functional>
#include <string>

class NulDelimitedReader {
 public:
  // How much of a refused message is kept: enough for its "id" or "method".
  static constexpr size_t kRefusedPrefixBytes = 256;

  struct Message {
    bool refused = false;  // over the limit; text holds its first bytes
    std::string text;
  };
  typedef std::function<void(Message&& message)> Sink;

  explicit NulDelimitedReader(size_t maxMessageBytes) : m_max(maxMessageBytes) {}

  // Any number of bytes, cut anywhere; sink gets each message completed by them, in order.
  void Feed(const char* data, size_t size, const Sink& sink);
  // True while the bytes of an unfinished message are held (the stream ending now
  // would cut it off).
  bool InMessage() const { return m_started; }

 private:
  const size_t m_max;
  std::string m_text;
  bool m_started = false;
  bool m_refusing = false;
};
