#pragma once
#include "duilib/TNotifyUI.h"

namespace DuiLib {

// Receives the notifications of a window's controls (registered with its paint manager).
class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

}  // namespace DuiLib
