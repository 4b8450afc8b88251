// A page that stands still is painted as the engine itself draws it, pixel for pixel,
// once its lossless still has come; a page that keeps moving gets its stream's frames
// as they come and never a still.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "cef/CefBrowserHost.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/ImageDecoder.h"
#include "cef/runtime/window/PageWindow.h"
#include "tests/support/TextPanelPage.h"
#include "tests/support/WindowPixels.h"

typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

PageWindow* WindowOf(HWND browser) {
  // The window's own figures, read from the test's thread: good enough to count.
  return reinterpret_cast<PageWindow*>(GetWindowLongPtrW(browser, GWLP_USERDATA));
}

uint64_t LosslessShown(HWND browser) {
  PageWindow* w = WindowOf(browser);
  return w ? w->GetPaintStats().losslessShown : 0;
}

uint64_t FramesShown(HWND browser) {
  PageWindow* w = WindowOf(browser);
  return w ? w->GetPaintStats().framesShown : 0;
}

// The engine's own lossless picture of the page, as COLORREFs; empty when none came.
std::vector<COLORREF> EnginePicture(CefRefPtr<CefBrowser> browser, int* width, int* height) {
  nlohmann::json r = S::Command(browser, "Page.captureScreenshot", {{"format", "png"}});
  std::vector<uint8_t> png;
  if (!r.is_object() || !Base64::Decode(r.value("data", std::string()), png)) return {};
  ImageDecoder decoder;
  DecodedFrame frame;
  if (!decoder.Decode(png.data(), png.size(), 4096, 4096, frame, nullptr)) return {};
  *width = frame.width;
  *height = frame.height;
  std::vector<COLORREF> out(static_cast<size_t>(frame.width) * frame.height);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = RGB(frame.pixels[i * 4 + 2], frame.pixels[i * 4 + 1], frame.pixels[i * 4]);
  return out;
}

// Pixels of the window that differ from the engine's picture (all of them if the sizes differ).
size_t Differing(HWND hwnd, CefRefPtr<CefBrowser> browser) {
  int width = 0, height = 0;
  std::vector<COLORREF> engine = EnginePicture(browser, &width, &height);
  WindowPixels painted = WindowPixels::Read(hwnd);
  if (engine.empty() || painted.width != width || painted.height != height) return SIZE_MAX;
  size_t differing = 0;
  for (size_t i = 0; i < engine.size(); ++i)
    if (painted.rgb[i] != engine[i]) ++differing;
  return differing;
}

// A loaded machine can deliver the moving page's last frame after the still that
// followed it; that frame has its own still a quiet while later.
testing::AssertionResult PaintedAsTheEngineDrawsIt(HWND hwnd, CefRefPtr<CefBrowser> browser) {
  size_t differing = SIZE_MAX;
  const DWORD start = GetTickCount();
  while ((differing = Differing(hwnd, browser)) != 0 && GetTickCount() - start < 3000) S::Pump(100);
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " pixels differ from the engine's own picture";
}

TEST(LosslessStill, AStillPageIsPaintedAsTheEngineDrawsItAndAMovingOneNeverWaits) {
  ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
  HWND parent = S::MakeParent(kWidth, kHeight);
  CefRefPtr<EngineTestClient> client(new EngineTestClient);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.x = 0, info.y = 0, info.width = kWidth, info.height = kHeight;
  info.parent_window = parent;
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client.get(), TextPanelPage::Address(), CefBrowserSettings(), nullptr));
  ASSERT_TRUE(S::WaitFor([&] { return !client->Browsers().empty(); }, kPageTimeoutMs));
  CefRefPtr<CefBrowser> browser = client->Browsers().back();
  HWND hwnd = browser->GetHost()->GetWindowHandle();

  // Still, then changed once and still again: each time the lossless still follows.
  for (int change = 0; change < 2; ++change) {
    SCOPED_TRACE(change ? "after a change" : "loaded");
    const uint64_t before = LosslessShown(hwnd);
    if (change) {
      ASSERT_EQ(1, S::Evaluate(browser, "varnholtChange()"));
    }
    ASSERT_TRUE(S::WaitFor([&] { return LosslessShown(hwnd) > before; }, kPageTimeoutMs))
        << "no lossless still was painted";
    EXPECT_TRUE(PaintedAsTheEngineDrawsIt(hwnd, browser));
  }

  // Moving: frames keep coming and are painted, no still among them.
  ASSERT_EQ(true, S::Evaluate(browser, "varnholtMove(true)"));
  S::Pump(500);
  const uint64_t stills = LosslessShown(hwnd);
  const uint64_t frames = FramesShown(hwnd);
  S::Pump(2000);
  // A loaded machine delivers fewer than 60 a second; a few a second show it moving.
  EXPECT_GT(FramesShown(hwnd) - frames, 10u) << "the moving page's frames did not come";
  EXPECT_EQ(stills, LosslessShown(hwnd)) << "a moving page got a lossless still";
  ASSERT_EQ(false, S::Evaluate(browser, "varnholtMove(false)"));
  ASSERT_TRUE(S::WaitFor([&] { return LosslessShown(hwnd) > stills; }, kPageTimeoutMs))
      << "no lossless still once it stopped";
  EXPECT_TRUE(PaintedAsTheEngineDrawsIt(hwnd, browser));

  DestroyWindow(parent);
  S::WaitFor([&] { return client->Browsers().empty(); }, 5000);
}

}  // namespace
