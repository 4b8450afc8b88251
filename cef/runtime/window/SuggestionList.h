#pragma once
// A field's suggestions (its datalist's options that match what was typed) as a list
// under the field, drawn as the engine's own: a row per option, its value and its label
// beside it, the row under the pointer or chosen by the arrows highlighted. It never
// takes the activation or the focus, so the page's window keeps the keys and gives it
// the arrows, Enter and Escape (OnKey). A click on a row, or Enter on the highlighted
// one, chooses. Used on its page window's thread.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "cef/runtime/window/ScopedGdiObject.h"

class SuggestionList {
 public:
  struct Item {
    std::wstring value;
    std::wstring label;  // empty, or shown beside the value
  };
  // Where the field is, in CSS pixels of its page: its left, top and bottom edges and its
  // width; from the top-left of the page, or (fromPress) from the player's last press in
  // the window, where the page cannot say where its frame is.
  struct Place {
    bool fromPress = false;
    double left = 0, top = 0, bottom = 0, width = 0;
  };
  // The value chosen.
  typedef std::function<void(const std::wstring& chosen)> Reply;
  static constexpr int kRowHeight = 20;   // at a scale of 1
  static constexpr int kMaxRows = 10;     // more scroll with the wheel or the arrows

  SuggestionList() = default;
  ~SuggestionList();
  SuggestionList(const SuggestionList&) = delete;
  SuggestionList& operator=(const SuggestionList&) = delete;

  // Shows items for page at below (screen pixels; above it where it would leave the
  // screen), at least width wide, at scale; replaces what is shown. Nothing is shown for
  // no items. choose is called once for a choice; the list closes then.
  void Show(HWND page, POINT below, POINT above, int width, double scale, std::vector<Item> items, Reply choose);
  void Close();
  bool IsOpen() const { return m_popup != nullptr; }
  // A key the page's window got while the list is open: true when it took it.
  bool OnKey(WPARAM key);
  RECT Rect() const;
  // The row shown highlighted (-1: none).
  int Highlighted() const { return m_highlighted; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  int RowAt(int y) const;
  void Highlight(int row);
  void Choose(int row);

  HWND m_popup = nullptr;
  std::vector<Item> m_items;
  Reply m_choose;
  int m_highlighted = -1;
  int m_first = 0;  // the first row in view
  int m_rowHeight = kRowHeight;
  ScopedGdiObject<HFONT> m_font;
};
