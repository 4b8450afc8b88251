/*
 * Turns one shell drop into the page's drag events: each path is mapped to what the engine can
 * read, dragEnter and dragOver go out in turn, and the drop itself waits for the answer to
 * dragOver.
 */
#include "cef/runtime/page/FileDrops.h"

#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

namespace {
constexpr int kDragOperationCopy = 1;  // the protocol's dragOperationsMask: what the shell offers
}  // namespace

FileDrops::FileDrops(PageContext& context, PageChannel& channel) : m_context(context), m_channel(channel) {}

void FileDrops::Drop(int x, int y, const std::vector<std::wstring>& windowsPaths) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "FileDrops::Drop (UI thread)");
  if (!m_context.IsAttached() || !m_context.Host()) return;
  json files = json::array();
  for (const std::wstring& path : windowsPaths) {
    const std::wstring engine = m_context.Host()->EnginePath(path);
    // A path the engine has no form for is left out; when none remains, the page sees no drag at
    // all.
    if (!engine.empty()) files.push_back(CefString::WideToUtf8(engine));
  }
  if (files.empty()) return;
  const json data = {{"items", json::array()}, {"files", files}, {"dragOperationsMask", kDragOperationCopy}};
  auto event = [&](const char* type) { return json{{"type", type}, {"x", x}, {"y", y}, {"data", data}}; };
  m_channel.SendPageCommand("Input.dispatchDragEvent", event("dragEnter"));
  // The drop follows once the page has answered dragover (whether it takes files).
  LifeToken::Watch alive = m_context.Watch();
  // Built now and copied into the callback, which may run after this call has returned, when the
  // locals that event refers to are gone.
  const json drop = event("drop");
  m_channel.SendPageCommand("Input.dispatchDragEvent", event("dragOver"), [this, alive, drop](bool, const json&) {
    if (alive && m_context.IsAttached()) m_channel.SendPageCommand("Input.dispatchDragEvent", drop);
  });
}
