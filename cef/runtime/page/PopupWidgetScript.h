#pragma once
// What every document of a page (each of its frames, cross-site ones in their own
// sessions) gets for its pop-up widgets: a select's list drawn inside the page, looking
// as the engine's own list does (the page's own styles win over ours, except that the
// list stays in the page), and a report through a binding, in the observer's world, each
// time a widget opens or closes (PopupWidget names the payloads); a colour input asks
// for the client's colour dialog in place of the engine's picker.

#include <string>

#include "cef/runtime/protocol/ProtocolSender.h"

class PopupWidgetScript {
 public:
  static const char kBinding[];
  // A colour input's ask for the colour dialog (ColourPickers), its value the payload.
  static const char kColourBinding[];
  // A date input's ask for the client's calendar (DatePickers), in place of the engine's
  // picker that the player's press opened: a JSON payload.
  static const char kDateBinding[];
  // A field's suggestions to show (SuggestionRequests), none to hide them: a JSON payload.
  static const char kSuggestionsBinding[];

  static void Send(ProtocolSender* sender, const std::string& sessionId);
};
