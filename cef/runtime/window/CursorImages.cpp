/*
 * Turns image addresses into cursors without blocking the caller. Find answers from a table; a
 * miss adds a Loading entry and starts a chain of asynchronous steps: Fetch, ReadStream for web
 * addresses, Draw, then Finish, with Fail as the way out on errors. The entry's key travels
 * through the callbacks, and Finish or Fail uses it to settle the entry and lower m_loading.
 * SetChannel must have supplied a channel before a load can start.
 */
#include "cef/runtime/window/CursorImages.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cef/runtime/base/Base64.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/window/CursorImageFile.h"
#include "cef/RuntimeTrace.h"

using nlohmann::json;

namespace {

constexpr int kReadChunk = 256 * 1024;

// rgba: pixelWidth x pixelHeight, top row first, alpha not premultiplied.
HCURSOR MakeCursor(const std::vector<uint8_t>& rgba, int width, int height, POINT hotSpot) {
  BITMAPV5HEADER header = {};
  header.bV5Size = sizeof(header);
  header.bV5Width = width;
  // A negative height makes the bitmap's rows run top first, the order rgba has.
  header.bV5Height = -height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color || !bits) return nullptr;
  uint8_t* out = static_cast<uint8_t*>(bits);
  // The masks above put blue in the lowest byte, so red and blue change places: an opaque red
  // pixel, ff 00 00 ff, is stored as 00 00 ff ff.
  for (size_t i = 0; i + 3 < rgba.size() && i < static_cast<size_t>(width) * height * 4; i += 4) {
    out[i] = rgba[i + 2];
    out[i + 1] = rgba[i + 1];
    out[i + 2] = rgba[i];
    out[i + 3] = rgba[i + 3];
  }
  // The colour bitmap's alpha is the shape; the mask must be there, and clear.
  const int maskStride = ((width + 15) / 16) * 2;
  // CreateBitmap wants rows padded to 16 bits: a width of 33 takes (33 + 15) / 16 = 3 words, so 6
  // bytes a row.
  std::vector<uint8_t> maskBits(static_cast<size_t>(maskStride) * height, 0);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
  ICONINFO info = {};
  // FALSE makes this a cursor; for an icon the hot spot would be ignored.
  info.fIcon = FALSE;
  info.xHotspot = static_cast<DWORD>(hotSpot.x);
  info.yHotspot = static_cast<DWORD>(hotSpot.y);
  info.hbmMask = mask;
  info.hbmColor = color;
  HCURSOR cursor = mask ? reinterpret_cast<HCURSOR>(CreateIconIndirect(&info)) : nullptr;
  // CreateIconIndirect copies both bitmaps, so ours are deleted whether it succeeded or not.
  if (mask) DeleteObject(mask);
  DeleteObject(color);
  return cursor;
}

// The scale goes in as hundredths, 1.25 as 125, so tiny rounding differences share an entry. The
// same address at another scale or with another hot spot gets an entry of its own.
std::string KeyOf(const PageCursor::Image& image, double scale) {
  std::string key = image.url;
  key += '\n' + std::to_string(static_cast<int>(std::lround(scale * 100)));
  if (image.hasHotSpot) key += '\n' + std::to_string(image.hotX) + ' ' + std::to_string(image.hotY);
  return key;
}

// The frame of the session's tree at frameUrl (the first there), else the tree's own.
std::string FrameIdFor(const json& tree, const std::string& frameUrl) {
  // The stack holds pointers into tree, so no node is copied and a deep tree needs no recursion.
  std::vector<const json*> pending = {&tree};
  while (!pending.empty()) {
    const json* node = pending.back();
    pending.pop_back();
    const json& frame = JsonFields::Object(*node, "frame");
    if (JsonFields::String(frame, "url") == frameUrl) return JsonFields::String(frame, "id");
    const json& children = JsonFields::Field(*node, "childFrames");
    if (children.is_array())
      for (const json& child : children) pending.push_back(&child);
  }
  return JsonFields::String(JsonFields::Object(tree, "frame"), "id");
}

bool IsWeb(const std::string& url) {
  return url.compare(0, 8, "https://") == 0 || url.compare(0, 7, "http://") == 0;
}

}  // namespace

CursorImages::CursorImages(IsolatedWorld& world, std::function<void()> loaded)
    : m_world(world), m_loaded(std::move(loaded)) {}

CursorImages::~CursorImages() {
  // Must come first: callbacks still on their way then see that the object has ended and return
  // without touching it.
  m_life.End();
  for (auto& entry : m_entries)
    if (entry.second.cursor.cursor) DestroyCursor(entry.second.cursor.cursor);
}

// A hit moves its key to the front of m_order whatever its state, so a failed image gives null
// without a new load for as long as its entry is kept. The pointer returned leads into the table
// and is good until that entry is evicted.
const CursorImages::Cursor* CursorImages::Find(const PageCursor::Image& image, double scale, const Source& source) {
  const std::string key = KeyOf(image, scale);
  auto found = m_entries.find(key);
  if (found != m_entries.end()) {
    m_order.remove(key);
    m_order.push_front(key);
    return found->second.state == State::Ready ? &found->second.cursor : nullptr;
  }
  // The channel is tested first, so a miss without one does not use up a start.
  if (!m_pChannel || !MayStart()) return nullptr;
  // The entry and the count must be in place before Fetch, which can call Fail, and through it
  // m_loaded, before Find returns.
  m_entries[key] = Entry();
  m_order.push_front(key);
  ++m_loading;
  // Tests from outside count the loads a page made.
  RuntimeTrace::Write("cursor-image-load");
  Evict();
  Fetch(key, image, scale, source);
  return nullptr;
}

// Returning true also spends one start of the current second, so this is to be called only when a
// load follows.
bool CursorImages::MayStart() {
  if (m_loading >= kMaxLoading) return false;
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when GetTickCount wraps: from 0xFFFFFFFB to 5 it gives 10.
  if (now - m_windowStartMs >= 1000) {
    m_windowStartMs = now;
    m_startsInWindow = 0;
  }
  if (m_startsInWindow >= kMaxStartsPerSecond) return false;
  ++m_startsInWindow;
  return true;
}

// May leave more than kMaxKept entries when the rest are loading or shown; Finish and Fail call it
// again as loads end.
void CursorImages::Evict() {
  // The least recently used of those done; one still loading finishes first.
  for (auto it = m_order.end(); m_entries.size() > kMaxKept && it != m_order.begin();) {
    // Walks from the back, the least recently used end. After an erase, it points at the following
    // element, so this step still reaches the next older candidate's neighbour towards the front.
    --it;
    auto entry = m_entries.find(*it);
    // m_shown is tested for null first; otherwise, with nothing shown, entries without a cursor
    // would match it and stay.
    if (entry == m_entries.end() || entry->second.state == State::Loading ||
        (m_shown && entry->second.cursor.cursor == m_shown))
      continue;
    if (entry->second.cursor.cursor) DestroyCursor(entry->second.cursor.cursor);
    m_entries.erase(entry);
    it = m_order.erase(it);
  }
}

// A data: address carries its own bytes and goes straight to Draw. A web address needs the frame's
// id first, then the resource, then its stream. Other schemes fail at once.
void CursorImages::Fetch(const std::string& key, const PageCursor::Image& image, double scale, const Source& source) {
  std::vector<uint8_t> bytes;
  if (CursorImageFile::DataUrlBytes(image.url, bytes)) {
    Draw(key, image, scale, std::move(bytes));
    return;
  }
  if (!IsWeb(image.url)) {
    Fail(key);
    return;
  }
  // The callbacks run after this call has returned, so they capture copies of the strings, not the
  // references passed in.
  LifeToken::Watch alive = m_life.GetWatch();
  const std::string session = source.sessionId;
  const std::string frameUrl = source.frameUrl;
  m_pChannel->SendFrameCommand(session, "Page.getFrameTree", json::object(),
                               [this, alive, key, image, scale, session, frameUrl](bool ok, const json& tree) {
    if (!alive) return;
    const std::string frameId = ok ? FrameIdFor(JsonFields::Object(tree, "frameTree"), frameUrl) : std::string();
    if (frameId.empty() || !m_pChannel) {
      Fail(key);
      return;
    }
    // The engine loads it for the frame that shows it: its cookies, its origin and its
    // rules (its content security policy), its cache.
    m_pChannel->SendFrameCommand(
        session, "Network.loadNetworkResource",
        {{"frameId", frameId}, {"url", image.url}, {"options", {{"disableCache", false}, {"includeCredentials", true}}}},
        [this, alive, key, image, scale, session](bool loaded, const json& result) {
          if (!alive) return;
          const json& resource = JsonFields::Object(result, "resource");
          const std::string stream = JsonFields::String(resource, "stream");
          if (!loaded || !JsonFields::Bool(resource, "success") || stream.empty() || !m_pChannel) {
            // A stream the engine has opened stays open until it is closed, so it is closed on
            // this failure too.
            if (!stream.empty() && m_pChannel) m_pChannel->SendFrameCommand(session, "IO.close", {{"handle", stream}});
            Fail(key);
            return;
          }
          // The shared vector gathers the chunks from one read to the next.
          ReadStream(key, image, scale, session, stream, std::make_shared<std::vector<uint8_t>>());
        });
  });
}

void CursorImages::ReadStream(const std::string& key, const PageCursor::Image& image, double scale,
                              const std::string& session, const std::string& handle,
                              std::shared_ptr<std::vector<uint8_t>> bytes) {
  LifeToken::Watch alive = m_life.GetWatch();
  m_pChannel->SendFrameCommand(
      session, "IO.read", {{"handle", handle}, {"size", kReadChunk}},
      [this, alive, key, image, scale, session, handle, bytes](bool ok, const json& result) {
        if (!alive) return;
        if (!m_pChannel) {
          Fail(key);
          return;
        }
        std::string data = JsonFields::String(result, "data");
        bool good = ok;
        // IO.read sends binary data as base64 and marks it so; text comes as it is.
        if (good && JsonFields::Bool(result, "base64Encoded")) {
          std::vector<uint8_t> chunk;
          good = Base64::Decode(data, chunk);
          bytes->insert(bytes->end(), chunk.begin(), chunk.end());
        } else if (good) {
          bytes->insert(bytes->end(), data.begin(), data.end());
        }
        // The total is tested after each chunk, so an oversized image is given up soon after it
        // passes the limit instead of being read to its end.
        const bool done = !good || bytes->size() > CursorImageFile::kMaxBytes || JsonFields::Bool(result, "eof", true);
        if (!done) {
          ReadStream(key, image, scale, session, handle, bytes);
          return;
        }
        // Closed before the result is judged, so the good and the failed outcome both release the
        // stream.
        m_pChannel->SendFrameCommand(session, "IO.close", {{"handle", handle}});
        if (!good || bytes->size() > CursorImageFile::kMaxBytes) {
          Fail(key);
          return;
        }
        Draw(key, image, scale, std::move(*bytes));
      });
}

void CursorImages::Draw(const std::string& key, const PageCursor::Image& image, double scale, std::vector<uint8_t> bytes) {
  if (CursorImageFile::MediaType(bytes).empty()) {
    Fail(key);
    return;
  }
  LifeToken::Watch alive = m_life.GetWatch();
  // Shared with the callback because Finish needs the file's bytes again, for the hot spot a .cur
  // carries.
  auto file = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  m_world.Evaluate(
      CursorImageFile::DrawScript(*file, image.url, scale, PageCursor::kMaxImageCss),
      [this, alive, key, image, file](bool ok, const json& drawn) {
        if (alive) Finish(key, image, *file, ok, drawn);
      },
      true);
}

void CursorImages::Finish(const std::string& key, const PageCursor::Image& image, const std::vector<uint8_t>& file,
                          bool ok, const json& drawn) {
  auto entry = m_entries.find(key);
  if (entry == m_entries.end()) return;
  const int width = static_cast<int>(JsonFields::Number(drawn, "width"));
  const int height = static_cast<int>(JsonFields::Number(drawn, "height"));
  if (!ok || !drawn.is_object() || width <= 0 || height <= 0) {
    Fail(key);
    return;
  }
  Cursor& cursor = entry->second.cursor;
  cursor.width = width;
  cursor.height = height;
  cursor.hotSpot = PageCursor::HotSpot(image, CursorImageFile::FileHotSpot(file, width, height), width, height);
  const int pixelWidth = static_cast<int>(JsonFields::Number(drawn, "pixelWidth"));
  const int pixelHeight = static_cast<int>(JsonFields::Number(drawn, "pixelHeight"));
  std::vector<uint8_t> rgba;
  // The script leaves the pixels out for an image over the size limit. Such an entry still becomes
  // Ready, with a null cursor, which lets Find's caller tell it from one that is loading or has
  // failed.
  if (pixelWidth > 0 && pixelHeight > 0 && Base64::Decode(JsonFields::String(drawn, "rgba"), rgba) &&
      rgba.size() == static_cast<size_t>(pixelWidth) * pixelHeight * 4) {
    // The hot spot lands on the same point of the drawn image.
    const POINT hot = {static_cast<LONG>(cursor.hotSpot.x * pixelWidth / width),
                       static_cast<LONG>(cursor.hotSpot.y * pixelHeight / height)};
    // For example, hot spot (10, 4) of a 32 x 32 image drawn at 48 x 48 becomes (15, 6).
    cursor.cursor = MakeCursor(rgba, pixelWidth, pixelHeight, hot);
    if (!cursor.cursor) {
      Fail(key);
      return;
    }
  }
  // Set only after the last possible failure, since Fail lowers m_loading just for an entry that
  // is still Loading.
  entry->second.state = State::Ready;
  --m_loading;
  Evict();
  if (m_loaded) m_loaded();
}

// The state test keeps one load from being taken off m_loading twice. m_loaded is called on
// failure too, so the owner learns that the wait is over.
void CursorImages::Fail(const std::string& key) {
  auto entry = m_entries.find(key);
  if (entry != m_entries.end() && entry->second.state == State::Loading) {
    // Kept as failed: a page asking again and again for a broken image costs nothing.
    entry->second.state = State::Failed;
    --m_loading;
  }
  Evict();
  if (m_loaded) m_loaded();
}
