/*
 * Plain data on a page's request for a window: each position or size has a Set companion starting
 * at 0, while the Visible fields start at 1.
 */
#pragma once

// How a page asked for a new window.
enum WindowOpenDisposition {
  WOD_UNKNOWN,
  WOD_CURRENT_TAB,
  WOD_SINGLETON_TAB,
  WOD_NEW_FOREGROUND_TAB,
  WOD_NEW_BACKGROUND_TAB,
  WOD_NEW_POPUP,
  WOD_NEW_WINDOW,
  WOD_SAVE_TO_DISK,
  WOD_OFF_THE_RECORD,
  WOD_IGNORE_ACTION
};

struct CefPopupFeatures {
  int x = 0;
  int xSet = 0;
  int y = 0;
  int ySet = 0;
  int width = 0;
  int widthSet = 0;
  int height = 0;
  int heightSet = 0;
  int menuBarVisible = 1;
  int statusBarVisible = 1;
  int toolBarVisible = 1;
  int scrollbarsVisible = 1;
};
