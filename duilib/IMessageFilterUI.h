#pragma once
#include <windows.h>

namespace DuiLib {

// Sees a window's messages before its paint manager handles them; setting bHandled
// ends the message's processing with the returned result.
class IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

}  // namespace DuiLib
