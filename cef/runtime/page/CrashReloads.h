#pragma once
// A page whose renderer crashed: the client hears of it, and the page is loaded again at
// its last address (the one it was loading, when none had committed yet), as often as the
// engine itself would be started again; after that it is left crashed behind a line in
// its window until a document commits. UI thread only.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/RestartPolicy.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"
#include "cef/runtime/page/PageScreencast.h"

class CrashReloads {
 public:
  // In the page's window once its renderer has crashed too often to be brought back.
  static const wchar_t kPageKeepsCrashing[];

  // lastAddress: where the page is or was going; replaceTarget: gives the page a new
  // target if it has shown no document yet (true then); screencast: started again after
  // a reload.
  CrashReloads(PageContext& context, PageEvents& events, std::function<std::string()> lastAddress,
               std::function<bool()> replaceTarget, PageScreencast& screencast);

  // The main frame committed another document: the line goes.
  void OnNewDocument();

 private:
  void OnCrashed();

  PageContext& m_context;
  std::function<std::string()> m_lastAddress;
  std::function<bool()> m_replaceTarget;
  PageScreencast& m_screencast;
  // A renderer that keeps crashing is brought back as often as the engine is, no more.
  RestartPolicy m_reloads;
  bool m_bLineShown = false;
};
