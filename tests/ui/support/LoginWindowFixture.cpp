#include "tests/ui/support/LoginWindowFixture.h"

#include "browser/SimpleHandler.h"
#include "ui/DuiFormLoginBrowser.h"

void LoginWindowFixture::SetUp() {
  m_pLogin = new LoginWindow;
  g_hLoginWnd = m_pLogin->Create(nullptr, L"Varnholt", WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                 WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr);
  ASSERT_NE(g_hLoginWnd, nullptr);
  ASSERT_NE(m_pLogin->GetLoginBrowser(), nullptr);
  m_hPane = m_pLogin->GetLoginBrowser()->GetHWND();
  Pump(100);
}

void LoginWindowFixture::TearDown() {
  DetachLoginBrowser();
  if (IsWindow(g_hLoginWnd)) DestroyWindow(g_hLoginWnd);
  Pump(50);
  delete m_pLogin;
  m_pLogin = nullptr;
  g_hLoginWnd = nullptr;
  // Start-up's loop would have taken it; the next test starts clean.
  MSG msg;
  // Pump puts a quit back in the queue, so it outlasts the pumping above.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void LoginWindowFixture::AttachLoginBrowser(int x, int y, int width, int height) {
  m_browser = new StandInBrowser(CreateBrowserStandIn(m_hPane, x, y, width, height));
  RunAsRuntime([&] { g_loginHandler->OnAfterCreated(m_browser); });
}

void LoginWindowFixture::DetachLoginBrowser() {
  // A test may have detached already; TearDown's own call then does nothing.
  if (!m_browser) return;
  RunAsRuntime([&] { g_loginHandler->OnBeforeClose(m_browser); });
  m_browser = nullptr;
}
