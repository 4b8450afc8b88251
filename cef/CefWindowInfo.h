/*
 * Carries the style, place and parent of a window to be made, with helpers that fill these in for
 * a child or a popup and leave the other fields alone.
 */
#pragma once
#include <windows.h>

#include "cef/CefString.h"

typedef HWND CefWindowHandle;

// Where and how a browser's window is made.
struct CefWindowInfo {
  DWORD ex_style = 0;
  CefString window_name;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefWindowHandle parent_window = nullptr;
  HMENU menu = nullptr;
  int windowless_rendering_enabled = 0;
  int transparent_painting_enabled = 0;
  CefWindowHandle window = nullptr;  // set by the runtime

  void SetAsChild(CefWindowHandle parent, RECT rc) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = rc.left;
    y = rc.top;
    // The right and bottom edges are exclusive: left 10 and right 110 give a width of 100.
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
  }
  void SetAsPopup(CefWindowHandle parent, const CefString& name) {
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    // Lets Windows choose place and size; the cast is needed because the constant is unsigned.
    x = y = width = height = static_cast<int>(CW_USEDEFAULT);
    window_name = name;
  }
};
