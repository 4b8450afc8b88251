#pragma once
// Files dropped on the page's window from the shell reach the page as a browser gives
// them: the engine's drag events (Input.dispatchDragEvent) at the drop's point, enter,
// over and then drop, with the files at the paths the engine reads (under Wine, Unix
// paths). The page's dragover must accept, as in a browser, for its drop to come. A drop
// is the player's own act: the shell delivers it only from a drag the player made. UI
// thread only.

#include <string>
#include <vector>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/window/PageChannel.h"

class FileDrops {
 public:
  // channel: the page's commands, its input coordinates taken to the page's.
  FileDrops(PageContext& context, PageChannel& channel);

  // x, y: the drop's point in the window's client area (its pixels).
  void Drop(int x, int y, const std::vector<std::wstring>& windowsPaths);

 private:
  PageContext& m_context;
  PageChannel& m_channel;
};
