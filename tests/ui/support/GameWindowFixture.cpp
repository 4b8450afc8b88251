#include "tests/ui/support/GameWindowFixture.h"

GameWindow* OpenGameWindow(HWND hOwner, const wchar_t* pszUrl) {
  GameWindow* pGame = new GameWindow;
  pGame->CreateWithUrl(pszUrl, hOwner);
  pGame->SetParentWnd(hOwner);
  pGame->SetUrl(pszUrl);
  pGame->ShowWindow(true, true);
  return pGame;
}

RECT BoxRect(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

void GameWindowTest::SetUp() {
  ASSERT_NE(m_login.Handle(), nullptr);
  m_pGame = OpenGameWindow(m_login.Handle());
  m_hGame = m_pGame->GetHWND();
  ASSERT_TRUE(IsWindow(m_hGame));
  // Where the runtime makes the game browser's window.
  const WindowBox& box = CDuiFormGame::kInitialBrowserBox;
  m_browser = new StandInBrowser(CreateBrowserStandIn(m_hGame, box.x, box.y, box.width, box.height));
  RunAsRuntime([&] { m_pGame->GetHandler()->OnAfterCreated(m_browser); });
  m_browser->SetClient(m_pGame->GetHandler().get());
  Pump(50);
}

void GameWindowTest::TearDown() {
  // TearDown runs even when an assertion stopped SetUp early, so there may be no game window yet.
  if (m_pGame) RunAsRuntime([&] { m_pGame->GetHandler()->OnBeforeClose(m_browser); });
  if (IsWindow(m_hGame)) DestroyWindow(m_hGame);
  Pump(50);
  // The window is gone, so the object may go too.
  delete m_pGame;
  m_pGame = nullptr;
}

SIZE GameWindowTest::ClientSize() const {
  RECT rc{};
  GetClientRect(m_hGame, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void GameWindowTest::Click(const wchar_t* pszControl) {
  const POINT at = m_pGame->ControlCentre(pszControl);
  ClickAt(m_hGame, at.x, at.y);
}
