/*
 * Supplies the skin, the icons and the mouse input with which tests drive real windows.
 * WriteCaptionSkin puts the XML and the four images it refers to into one folder, which has to
 * happen before a window is created from that skin. The message maps lead click notifications to
 * OnClick, where the window classes record them. ClickControl takes the middle of a control's
 * rectangle and passes it to ClickClientPoint, so the tree must already be laid out.
 */
#include "TestWindows.h"

#include "DuiTestSupport.h"

namespace duitest {

// Tests rely on these numbers. At 640 wide the three visible buttons start at 640 - 3 * 46 = 502,
// and the body starts at y = 32, so the button at 20,20,140,60 covers 20,52 to 140,92 of the
// client area.
const char* const kCaptionSkin =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Window size=\"640,400\" caption=\"0,0,0,32\" sizebox=\"4,4,4,4\" mininfo=\"320,200\" bkcolor=\"#FF1E1F22\">\n"
    "  <VerticalLayout>\n"
    "    <HorizontalLayout name=\"topBg\" height=\"32\" bkcolor=\"#FF2B2D31\">\n"
    "      <Label name=\"title\" text=\"Varnholt \xE5\xBE\xAE\xE7\xAB\xAF\" textcolor=\"#FFFFFFFF\" textpadding=\"10,0,0,0\"/>\n"
    "      <Button name=\"minbtn\" width=\"46\" normalimage=\"min.png\" tooltip=\"Minimise\" bkcolor=\"#FF3A3D42\" hotbkcolor=\"#FF50545A\"/>\n"
    "      <Button name=\"maxbtn\" width=\"46\" normalimage=\"max.png\" tooltip=\"Maximise\" bkcolor=\"#FF3A3D42\" hotbkcolor=\"#FF50545A\"/>\n"
    "      <Button name=\"restorebtn\" width=\"46\" normalimage=\"restore.png\" tooltip=\"Restore\" bkcolor=\"#FF3A3D42\" visible=\"false\"/>\n"
    "      <Button name=\"closebtn\" width=\"46\" normalimage=\"close.png\" tooltip=\"Close\" bkcolor=\"#FFC42B1C\" hotbkcolor=\"#FFE81123\"/>\n"
    "    </HorizontalLayout>\n"
    "    <Container name=\"body\" inset=\"20,20,20,20\">\n"
    "      <Button name=\"plain\" float=\"true\" pos=\"20,20,140,60\" text=\"OK\" align=\"center\" bkcolor=\"#FF3574F0\""
    " textcolor=\"#FFFFFFFF\"/>\n"
    "      <Button name=\"disabled\" float=\"true\" pos=\"160,20,280,60\" text=\"Off\" enabled=\"false\""
    " disabledbkcolor=\"#FF404040\"/>\n"
    "      <Button float=\"true\" pos=\"300,20,420,60\" text=\"\xE6\x97\xA0\xE5\x90\x8D\" align=\"center\""
    " bkcolor=\"#FF2E7D32\" textcolor=\"#FFFFFFFF\"/>\n"
    "      <Label name=\"note\" float=\"true\" pos=\"20,80,420,110\" text=\"\xE4\xB8\xAD\xE6\x96\x87 Latin\""
    " textcolor=\"#FFE0E0E0\"/>\n"
    "    </Container>\n"
    "  </VerticalLayout>\n"
    "</Window>\n";

DUI_BEGIN_MESSAGE_MAP(CRecordingWnd)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

DUI_BEGIN_MESSAGE_MAP(CDerivedRecordingWnd)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

void WriteCaptionSkin(const CTempSkinFolder& folder, LPCTSTR pszName) {
  folder.Write(pszName, kCaptionSkin);
  // 46 x 32 icons: a white glyph of 10 x 10 pixels in the middle, the rest transparent.
  constexpr int kW = 46, kH = 32, kLeft = 18, kTop = 11, kSize = 10;
  constexpr DWORD kInk = 0xFFFFFFFF, kClear = 0x00000000;
  // Turns a test on glyph coordinates into a colour for each image pixel; inside is asked just for
  // 0 to 9. Captured by value, since the returned function outlives this call.
  auto glyph = [=](auto inside) {
    return [=](int x, int y) {
      int gx = x - kLeft, gy = y - kTop;
      return gx >= 0 && gy >= 0 && gx < kSize && gy < kSize && inside(gx, gy) ? kInk : kClear;
    };
  };
  // The outline alone, with both corners included: 0 to 9 spans ten pixels.
  auto box = [](int gx, int gy, int x0, int y0, int x1, int y1) {
    bool in = gx >= x0 && gx <= x1 && gy >= y0 && gy <= y1;
    return in && (gx == x0 || gx == x1 || gy == y0 || gy == y1);
  };
  folder.WritePng(L"min.png", kW, kH, glyph([](int, int gy) { return gy == 5; }));
  folder.WritePng(L"max.png", kW, kH, glyph([=](int gx, int gy) { return box(gx, gy, 0, 0, 9, 9); }));
  // The rear square is drawn only where the front one does not cover it: its left edge at (2, 5)
  // is dropped, its top edge at (2, 0) stays.
  folder.WritePng(L"restore.png", kW, kH, glyph([=](int gx, int gy) {
    return box(gx, gy, 0, 2, 7, 9) || (box(gx, gy, 2, 0, 9, 7) && (gx > 7 || gy < 2));
  }));
  folder.WritePng(L"close.png", kW, kH, glyph([](int gx, int gy) { return gx == gy || gx == 9 - gy; }));
}

// Sent, not posted, so the handlers have run when this returns. The real cursor does not move.
void ClickClientPoint(HWND hWnd, POINT pt) {
  LPARAM lParam = MAKELPARAM(pt.x, pt.y);
  ::SendMessageW(hWnd, WM_MOUSEMOVE, 0, lParam);
  ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
  ::SendMessageW(hWnd, WM_LBUTTONUP, 0, lParam);
}

void ClickControl(HWND hWnd, DuiLib::CControlUI* pControl) {
  RECT rc = pControl->GetPos();
  ClickClientPoint(hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

}  // namespace duitest
