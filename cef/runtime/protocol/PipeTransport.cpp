#include "cef/runtime/protocol/PipeTransport.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {
const DWORD kReadChunkBytes = 64 * 1024;
const DWORD kWriterExitWaitMs = 3000;
const DWORD kMaxWriteBytes = 1u << 20;
}  // namespace

struct PipeTransport::Outbox {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::string> messages;
  size_t bytes = 0;
  bool closing = false;  // no more Sends; the writer closes the handle once all is written
  bool aborted = false;
  bool failed = false;
  ScopedHandle write;
  ScopedHandle writer;        // the writing thread
  ScopedHandle readerThread;  // the thread in Read, so that Abort can end its wait

  static DWORD WINAPI WriterMain(LPVOID param);
  void WriteLoop();
  bool WriteAll(const std::string& bytes);
};

PipeTransport::PipeTransport(HANDLE readFrom, HANDLE writeTo, size_t maxMessageBytes)
    : m_read(readFrom), m_splitter(maxMessageBytes), m_outbox(std::make_shared<Outbox>()) {
  m_outbox->write.Reset(writeTo);
  auto* keep = new std::shared_ptr<Outbox>(m_outbox);
  HANDLE thread = CreateThread(nullptr, 0, &Outbox::WriterMain, keep, 0, nullptr);
  if (!thread) {
    delete keep;
    m_outbox->failed = true;
    m_outbox->write.Reset();
  }
  std::lock_guard<std::mutex> guard(m_outbox->lock);
  m_outbox->writer.Reset(thread);
}

PipeTransport::~PipeTransport() {
  CloseSending();
  HANDLE writer = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_outbox->lock);
    writer = m_outbox->writer.Get();
  }
  // A writer stuck on an engine that reads no more keeps its share of the outbox and
  // goes with the process.
  if (writer && WaitForSingleObject(writer, kWriterExitWaitMs) != WAIT_OBJECT_0) Abort();
}

DevToolsTransport::ReadResult PipeTransport::Read(std::string* message) {
  {
    std::lock_guard<std::mutex> guard(m_outbox->lock);
    HANDLE self = nullptr;
    if (!m_outbox->readerThread && DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                                                   &self, 0, FALSE, DUPLICATE_SAME_ACCESS))
      m_outbox->readerThread.Reset(self);
  }
  std::string chunk(kReadChunkBytes, '\0');
  while (m_received.empty()) {
    if (m_readEnded || !m_read) return ReadResult::Closed;
    {
      std::lock_guard<std::mutex> guard(m_outbox->lock);
      if (m_outbox->aborted) return ReadResult::Closed;
    }
    DWORD got = 0;
    // The engine's end closing shows as a broken pipe (Windows) or as nothing read (a FIFO).
    if (!ReadFile(m_read.Get(), &chunk[0], kReadChunkBytes, &got, nullptr) || got == 0) {
      m_readEnded = true;
      break;
    }
    m_splitter.Feed(chunk.data(), got,
                    [this](NulDelimitedReader::Message&& m) { m_received.push_back(std::move(m)); });
  }
  if (m_received.empty()) return ReadResult::Closed;  // a message cut off by the end is dropped
  NulDelimitedReader::Message next = std::move(m_received.front());
  m_received.pop_front();
  message->swap(next.text);
  if (!next.refused) return ReadResult::Message;
  message->push_back('\0');
  message->append(next.tail);
  return ReadResult::Refused;
}

bool PipeTransport::Send(std::string message) {
  message.push_back('\0');
  {
    std::lock_guard<std::mutex> guard(m_outbox->lock);
    Outbox& o = *m_outbox;
    if (o.closing || o.aborted || o.failed) return false;
    if (o.bytes + message.size() > kMaxQueuedBytes) return false;
    o.bytes += message.size();
    o.messages.push_back(std::move(message));
  }
  m_outbox->wake.notify_one();
  return true;
}

void PipeTransport::CloseSending() {
  {
    std::lock_guard<std::mutex> guard(m_outbox->lock);
    m_outbox->closing = true;
  }
  m_outbox->wake.notify_one();
}

void PipeTransport::Abort() {
  std::lock_guard<std::mutex> guard(m_outbox->lock);
  Outbox& o = *m_outbox;
  o.aborted = true;
  o.closing = true;
  o.messages.clear();
  o.bytes = 0;
  o.wake.notify_one();
  // Ends a ReadFile or WriteFile that waits for the engine, where the system can
  // (Windows can; Wine cannot for a FIFO, and the process's end takes it then).
  if (o.readerThread) CancelSynchronousIo(o.readerThread.Get());
  if (o.writer) CancelSynchronousIo(o.writer.Get());
}

DWORD WINAPI PipeTransport::Outbox::WriterMain(LPVOID param) {
  std::unique_ptr<std::shared_ptr<Outbox>> self(static_cast<std::shared_ptr<Outbox>*>(param));
  (*self)->WriteLoop();
  return 0;
}

void PipeTransport::Outbox::WriteLoop() {
  for (;;) {
    std::string next;
    {
      std::unique_lock<std::mutex> guard(lock);
      wake.wait(guard, [this] { return aborted || closing || !messages.empty(); });
      if (aborted || messages.empty()) break;  // closing, with everything written
      next = std::move(messages.front());
      messages.pop_front();
      bytes -= next.size();
    }
    if (!WriteAll(next)) {
      std::lock_guard<std::mutex> guard(lock);
      failed = true;
      messages.clear();
      bytes = 0;
      break;
    }
  }
  // The engine reads the end of its input and ends.
  write.Reset();
}

bool PipeTransport::Outbox::WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD wrote = 0;
    DWORD part = static_cast<DWORD>(std::min<size_t>(text.size() - done, kMaxWriteBytes));
    if (!WriteFile(write.Get(), text.data() + done, part, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}
