#pragma once
// A game window as the login window makes it, owned by a recorder standing in for the
// login window, with a stand-in browser listed by the window's own client.

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/ui/support/StandInBrowser.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/game/DuiFormGame.h"

using GameWindow = WithPaintManager<CDuiFormGame>;

// The login window's steps: build, CreateWithUrl, the owner's handle, SetUrl, show.
GameWindow* OpenGameWindow(HWND hOwner, const wchar_t* pszUrl = L"https://game.test/?client=2");

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:  // for the tables of actions in the tests
  // The stand-in browser's rectangle in the game window's client area.
  RECT BrowserRect() const { return ClientRectIn(m_browser->Window(), m_hGame); }
  SIZE ClientSize() const;
  void Click(const wchar_t* pszControl);

  MessageRecorderWindow m_login;
  GameWindow* m_pGame = nullptr;
  HWND m_hGame = nullptr;
  CefRefPtr<StandInBrowser> m_browser;
};

// The rectangle (x, y, width, height) as a RECT, for comparing with window rectangles.
RECT BoxRect(int x, int y, int width, int height);
