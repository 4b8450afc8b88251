#pragma once
// Splits the engine's pipe stream into its messages: JSON texts, each ended by a NUL.
// A message longer than the limit is not kept: its bytes are skipped up to its NUL and
// only its first and last bytes are handed on, so that whoever waits for its answer can
// be told, and an event can still be told apart by its method (at its start) and its
// session (at its end).

#include <cstddef>
#include <functional>
#include <string>

class NulDelimitedReader {
 public:
  // How much of a refused message is kept at each end: enough for its "id" or "method",
  // and for its "sessionId".
  static constexpr size_t kRefusedPrefixBytes = 256;
  static constexpr size_t kRefusedTailBytes = 256;

  struct Message {
    bool refused = false;  // over the limit; text holds its first bytes, tail its last
    std::string text;
    std::string tail;
  };
  typedef std::function<void(Message&& message)> Sink;

  explicit NulDelimitedReader(size_t maxMessageBytes) : m_max(maxMessageBytes) {}

  // Any number of bytes, cut anywhere; sink gets each message completed by them, in order.
  void Feed(const char* data, size_t size, const Sink& sink);
  // True while the bytes of an unfinished message are held (the stream ending now
  // would cut it off).
  bool InMessage() const { return m_started; }

 private:
  void KeepTail(const char* data, size_t size);

  const size_t m_max;
  std::string m_text;
  std::string m_tail;  // while refusing: the last bytes seen past the first ones
  bool m_started = false;
  bool m_refusing = false;
};
