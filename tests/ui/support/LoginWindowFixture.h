#pragma once
// The login window as start-up makes it, with a stand-in login browser in its pane listed
// by the global client, as the runtime would have listed the real one.

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/ui/support/StandInBrowser.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/DuiFormLogin.h"

using LoginWindow = WithPaintManager<CDuiFormLogin>;

class LoginWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The login browser, box in the pane's client pixels.
  void AttachLoginBrowser(int x = 0, int y = 0, int width = 600, int height = 380);
  void DetachLoginBrowser();

  LoginWindow* m_pLogin = nullptr;
  HWND m_hPane = nullptr;
  CefRefPtr<StandInBrowser> m_browser;
};
