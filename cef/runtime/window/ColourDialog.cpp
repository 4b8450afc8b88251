/*
 * Runs the modal colour dialog on a detached thread and brings its result back as a heap-allocated
 * Answer. Ask posts the pointer to the window, whose thread gives it to Deliver, which frees it
 * and calls the reply. Parse and Format convert between a colour and its text.
 */
#include "cef/runtime/window/ColourDialog.h"

#include <commdlg.h>

#include <cstdio>
#include <thread>

namespace {
struct Answer {
  ColourDialog::Reply reply;
  std::optional<COLORREF> chosen;
};

constexpr size_t kValueLength = 7;  // "#rrggbb"
constexpr int kCustomColours = 16;  // the dialog's row of the player's own colours

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void ColourDialog::Ask(HWND window, COLORREF first, Reply reply) {
  const HWND owner = GetAncestor(window, GA_ROOT);
  std::thread([window, owner, first, reply] {
    COLORREF custom[kCustomColours];
    for (COLORREF& c : custom) c = RGB(0xff, 0xff, 0xff);
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    cc.rgbResult = first;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    Answer* answer = new Answer{reply, std::nullopt};
    if (ChooseColorW(&cc)) answer->chosen = cc.rgbResult;
    // Once posted, the Answer belongs to Deliver. When posting fails, as for a destroyed window,
    // it is freed here and the reply is not called.
    if (!PostMessageW(window, kAnsweredMessage, 0, reinterpret_cast<LPARAM>(answer))) delete answer;
  }).detach();
}

void ColourDialog::Deliver(LPARAM lParam) {
  Answer* answer = reinterpret_cast<Answer*>(lParam);
  // The reply is moved out and the Answer freed first, so nothing leaks whatever the reply does.
  Reply reply = std::move(answer->reply);
  const std::optional<COLORREF> chosen = answer->chosen;
  delete answer;
  reply(chosen);
}

std::optional<COLORREF> ColourDialog::Parse(const std::string& value) {
  if (value.size() != kValueLength || value[0] != '#') return std::nullopt;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(value[1 + 2 * i]);
    const int low = HexDigit(value[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example "1a" gives 1 * 16 + 10 = 26.
    channels[i] = high * 16 + low;
  }
  return RGB(channels[0], channels[1], channels[2]);
}

std::string ColourDialog::Format(COLORREF colour) {
  char text[kValueLength + 1];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}
