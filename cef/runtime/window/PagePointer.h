#pragma once
// What the page shows under the pointer, as its observer reported it, and which of its
// frames said so (the frame's images load as that frame would load them).

#include <string>

struct PagePointer {
  std::string cssCursor;  // the computed CSS cursor ("url(\"...\") 4 6, pointer")
  std::string tip;        // the title there; empty for none
  std::string sessionId;  // the frame's session (a cross-site frame's own); empty: the page's
  std::string frameUrl;   // the reporting frame's address
};
