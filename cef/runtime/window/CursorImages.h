#pragma once
// The page's cursor images as Windows cursors, kept by address for one window. An image
// is fetched as the page would fetch it (the engine loads it for the page's frame, with
// its cookies), drawn by the page's engine at the window's scale (so SVG, ICO and CUR
// decode as the engine's own cursor would), and made a 32-bit cursor with alpha and its
// hot spot. What a page can start here is bounded: a few loads at a time and a few a
// second, a megabyte an image, a few dozen cursors kept. UI thread only.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageChannel.h"
#include "cef/runtime/window/PageCursor.h"

class CursorImages {
 public:
  static constexpr size_t kMaxKept = 24;
  static constexpr int kMaxLoading = 4;
  static constexpr int kMaxStartsPerSecond = 10;

  // The frame that shows the image: its session and address.
  struct Source {
    std::string sessionId;
    std::string frameUrl;
  };
  struct Cursor {
    int width = 0;   // CSS pixels
    int height = 0;
    POINT hotSpot = {0, 0};  // CSS pixels
    HCURSOR cursor = nullptr;  // null: the image is too large to ever show
  };

  // loaded: an image has come (or failed) since the last Find that missed it.
  CursorImages(IsolatedWorld& world, std::function<void()> loaded);
  ~CursorImages();
  CursorImages(const CursorImages&) = delete;
  CursorImages& operator=(const CursorImages&) = delete;

  void SetChannel(PageChannel* channel) { m_pChannel = channel; }
  // The image drawn at scale (window pixels per CSS pixel), or null while it loads, when
  // it cannot be had, or when it is not asked for now (the bounds); a miss starts a load.
  const Cursor* Find(const PageCursor::Image& image, double scale, const Source& source);
  // The cursor the window shows now: never destroyed while it does.
  void SetShown(HCURSOR cursor) { m_shown = cursor; }

 private:
  enum class State { Loading, Ready, Failed };
  struct Entry {
    State state = State::Loading;
    Cursor cursor;
  };

  bool MayStart();
  void Fetch(const std::string& key, const PageCursor::Image& image, double scale, const Source& source);
  void ReadStream(const std::string& key, const PageCursor::Image& image, double scale, const std::string& sessionId,
                  const std::string& handle, std::shared_ptr<std::vector<uint8_t>> bytes);
  void Draw(const std::string& key, const PageCursor::Image& image, double scale, std::vector<uint8_t> bytes);
  void Finish(const std::string& key, const PageCursor::Image& image, const std::vector<uint8_t>& file,
              bool ok, const nlohmann::json& drawn);
  void Fail(const std::string& key);
  void Evict();

  IsolatedWorld& m_world;
  std::function<void()> m_loaded;
  PageChannel* m_pChannel = nullptr;
  std::list<std::string> m_order;  // most recently used first
  std::unordered_map<std::string, Entry> m_entries;
  int m_loading = 0;
  HCURSOR m_shown = nullptr;
  DWORD m_windowStartMs = 0;
  int m_startsInWindow = 0;
  LifeToken m_life;
};
