/*
 * Runs one window's controls from its messages. MessageHandler offers a message to the filters
 * first, then turns it into painting, layout or mouse calls. The mouse calls share m_pHot,
 * m_pPushed and m_pToolTipOwner, which point into the tree without owning anything, so
 * AttachDialog clears them before it deletes the old tree. A layout asked for through NeedUpdate
 * is put off: it sets a flag, and the next paint does the work. Init must come before messages are
 * of use, and WM_NCDESTROY ends that binding.
 */
#include "duilib/CPaintManagerUI.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "duilib/CControlUI.h"
#include "duilib/CRenderEngine.h"
#include "duilib/TNotifyUI.h"

namespace DuiLib {

namespace {

constexpr int kDefaultFontSize = 12;
constexpr LPCTSTR kPreferredFontFace = L"Microsoft YaHei";
// U+4E2D, a common Chinese character: a face that has it shows Chinese text.
constexpr wchar_t kChineseProbe = 0x4E2D;
constexpr UINT_PTR kToolTipId = 1;
constexpr int kToolTipMaxWidth = 400;

// Shared by all managers of the process; while it is null, GetInstance falls back to the
// executable's module.
HINSTANCE g_hInstance = nullptr;

typedef BOOL(WINAPI* PfnInitCommonControlsEx)(const INITCOMMONCONTROLSEX* picce);

// The common controls serve the tooltip alone, so they are loaded with the first one
// rather than with the process: under Wine their loading took about 70 ms before the
// program's entry. Loaded once and kept for the life of the process.
bool RegisterToolTipClass() {
  // The lambda runs once, so a failed load is remembered too and not tried again. The module
  // handle is never freed, which keeps the function pointer valid.
  static PfnInitCommonControlsEx pfn = []() -> PfnInitCommonControlsEx {
    HMODULE hModule = ::LoadLibraryW(L"comctl32.dll");
    if (!hModule) return nullptr;
    return reinterpret_cast<PfnInitCommonControlsEx>(
        reinterpret_cast<void*>(::GetProcAddress(hModule, "InitCommonControlsEx")));
  }();
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
  return pfn && pfn(&icc);
}

CDuiString& ResourcePath() {
  static CDuiString s;
  return s;
}

// Runs only when the enumeration has found a match, so being called at all is the answer;
// returning 0 stops at the first one.
int CALLBACK OnFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  *reinterpret_cast<bool*>(lParam) = true;
  return 0;
}

bool FaceInstalled(HDC hDC, LPCTSTR pstrFace) {
  LOGFONTW lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, pstrFace, LF_FACESIZE);
  bool bFound = false;
  ::EnumFontFamiliesExW(hDC, &lf, OnFaceFound, reinterpret_cast<LPARAM>(&bFound), 0);
  return bFound;
}

// Creates the font and asks GDI for the probe's glyph index. GGI_MARK_NONEXISTING_GLYPHS makes a
// missing glyph come back as 0xFFFF, which is also the starting value, so a failed call reads as
// missing.
bool FaceShowsChinese(HDC hDC, LPCTSTR pstrFace) {
  HFONT hFont = ::CreateFontW(-kDefaultFontSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH, pstrFace);
  if (!hFont) return false;
  HGDIOBJ old = ::SelectObject(hDC, hFont);
  // The system may map a missing face to another one: only the face asked for counts.
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(hDC, LF_FACESIZE, face);
  WORD glyph = 0xFFFF;
  bool bShows = ::GetGlyphIndicesW(hDC, &kChineseProbe, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
                glyph != 0xFFFF && ::lstrcmpiW(face, pstrFace) == 0;
  ::SelectObject(hDC, old);
  ::DeleteObject(hFont);
  return bShows;
}

struct TChineseFaceSearch {
  HDC hDC;
  CDuiString sFace;
};

// Returning 1 goes on to the next face and 0 ends the search, so the first TrueType face that
// passes the probe wins.
int CALLBACK OnChineseFace(const LOGFONTW* plf, const TEXTMETRICW*, DWORD dwType, LPARAM lParam) {
  auto* pSearch = reinterpret_cast<TChineseFaceSearch*>(lParam);
  // '@' faces are the vertical-writing variants.
  if (plf->lfFaceName[0] == L'@' || !(dwType & TRUETYPE_FONTTYPE)) return 1;
  if (!FaceShowsChinese(pSearch->hDC, plf->lfFaceName)) return 1;
  pSearch->sFace = plf->lfFaceName;
  return 0;
}

// Tries the candidates in order, each step running only while sFace is still empty. The last step
// takes the UI font without the Chinese test, so the result is empty only if that font could not
// be read either.
CDuiString ChooseDefaultFace() {
  HDC hDC = ::GetDC(nullptr);
  CDuiString sFace;
  if (FaceInstalled(hDC, kPreferredFontFace)) sFace = kPreferredFontFace;
  NONCLIENTMETRICSW ncm = {};
  ncm.cbSize = sizeof(ncm);
  bool bHaveUiFont = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0) != FALSE;
  if (sFace.IsEmpty() && bHaveUiFont && FaceShowsChinese(hDC, ncm.lfMessageFont.lfFaceName)) {
    sFace = ncm.lfMessageFont.lfFaceName;
  }
  if (sFace.IsEmpty()) {
    // Any installed face made for Chinese text.
    TChineseFaceSearch search = {hDC, CDuiString()};
    LOGFONTW lf = {};
    // With the face name left empty, this lists the faces of every family that support this
    // character set.
    lf.lfCharSet = GB2312_CHARSET;
    ::EnumFontFamiliesExW(hDC, &lf, OnChineseFace, reinterpret_cast<LPARAM>(&search), 0);
    sFace = search.sFace;
  }
  if (sFace.IsEmpty() && bHaveUiFont) sFace = ncm.lfMessageFont.lfFaceName;
  ::ReleaseDC(nullptr, hDC);
  return sFace;
}

// PtInRect leaves out the right and bottom edges: a control from 10 to 50 contains x = 49 but not
// x = 50.
bool IsInside(const CControlUI* pControl, POINT pt) {
  RECT rc = pControl->GetPos();
  return pControl->IsVisible() && ::PtInRect(&rc, pt);
}

// The control whose tooltip shows at pt: the deepest one there that has a tooltip.
CControlUI* ToolTipOwnerAt(CControlUI* pRoot, POINT pt) {
  // Climbs from the deepest control towards the root, so a child without a tooltip shows the one
  // of its nearest ancestor that has text.
  for (CControlUI* p = pRoot ? pRoot->FindControlAt(pt) : nullptr; p; p = p->GetParent()) {
    if (!p->GetToolTip().IsEmpty()) return p;
  }
  return nullptr;
}

// The macros keep the sign. With the mouse captured the pointer can be left of or above the client
// area, and LOWORD would turn x = -5 into 65531.
POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

// The tooltip may already be gone with its owner, hence the IsWindow test. The bitmap is taken out
// of the back buffer's DC before it is deleted, because GDI does not delete a bitmap that is still
// selected.
CPaintManagerUI::~CPaintManagerUI() {
  if (m_hWndToolTip && ::IsWindow(m_hWndToolTip)) ::DestroyWindow(m_hWndToolTip);
  delete m_pRoot;
  ReleaseFonts();
  if (m_hDcOffscreen) {
    ::SelectObject(m_hDcOffscreen, m_hbmOld);
    ::DeleteDC(m_hDcOffscreen);
  }
  if (m_hbmOffscreen) ::DeleteObject(m_hbmOffscreen);
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_hInstance = hInst; }

HINSTANCE CPaintManagerUI::GetInstance() {
  return g_hInstance ? g_hInstance : ::GetModuleHandleW(nullptr);
}

CDuiString CPaintManagerUI::GetInstancePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    DWORD n = ::GetModuleFileNameW(GetInstance(), buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return CDuiString();
    // A truncated result returns the full buffer size, so only a smaller count proves that the
    // path is complete. The buffer goes from 260 to 520 characters and so on.
    if (n < buf.size()) break;
    buf.resize(buf.size() * 2);  // truncated: a long path
  }
  CDuiString sPath(buf.data());
  LPCTSTR p = sPath.GetData();
  LPCTSTR pSlash = wcsrchr(p, L'\\');
  LPCTSTR pOther = wcsrchr(p, L'/');
  if (pOther > pSlash) pSlash = pOther;
  return pSlash ? CDuiString(p, static_cast<int>(pSlash - p) + 1) : CDuiString();
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  CDuiString& s = ResourcePath();
  s = pStrPath;
  // An empty path stays empty; adding a backslash to it would make it mean the root of the current
  // drive.
  if (!s.IsEmpty()) {
    wchar_t last = s.GetData()[s.GetLength() - 1];
    if (last != L'\\' && last != L'/') s += L"\\";
  }
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return ResourcePath(); }

CDuiString CPaintManagerUI::GetDefaultFontFace() {
  // Chosen once per process, since the search creates fonts and may list many faces. A font
  // installed later is not noticed until the next start.
  static const CDuiString sFace = ChooseDefaultFace();
  return sFace;
}

void CPaintManagerUI::Init(HWND hWnd) { m_hWndPaint = hWnd; }
HWND CPaintManagerUI::GetPaintWindow() const { return m_hWndPaint; }

// The mouse pointers are dropped before the old tree is deleted, as they may point into it. The
// new tree gets its manager before it is laid out. Attaching the current root again keeps it and
// just repeats the setup; null leaves the window without controls.
void CPaintManagerUI::AttachDialog(CControlUI* pRoot) {
  ResetMouseState();
  if (pRoot != m_pRoot) delete m_pRoot;
  m_pRoot = pRoot;
  if (m_pRoot) m_pRoot->SetManager(this, nullptr);
  UpdateLayout();
  if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

CControlUI* CPaintManagerUI::GetRoot() const { return m_pRoot; }

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  if (!m_pRoot || !pstrName) return nullptr;
  return m_pRoot->FindControlByName(pstrName);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  return m_pRoot ? m_pRoot->FindControlAt(pt) : nullptr;
}

CControlUI* CPaintManagerUI::FindMouseTarget(POINT pt) const {
  return m_pRoot ? m_pRoot->FindMouseTargetAt(pt) : nullptr;
}

SIZE CPaintManagerUI::GetInitSize() const { return m_szInit; }
void CPaintManagerUI::SetInitSize(int cx, int cy) { m_szInit = {cx, cy}; }
RECT CPaintManagerUI::GetCaptionRect() const { return m_rcCaption; }
void CPaintManagerUI::SetCaptionRect(RECT rc) { m_rcCaption = rc; }
RECT CPaintManagerUI::GetSizeBox() const { return m_rcSizeBox; }
void CPaintManagerUI::SetSizeBox(RECT rc) { m_rcSizeBox = rc; }
SIZE CPaintManagerUI::GetMinInfo() const { return m_szMin; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_szMin = {cx, cy}; }
DWORD CPaintManagerUI::GetBkColor() const { return m_dwBkColor; }
void CPaintManagerUI::SetBkColor(DWORD dwColor) { m_dwBkColor = dwColor; }

// A negative height asks GDI for the character height without internal leading. An empty face or a
// size of 0 or less falls back to the defaults, so a size of 0 counts as 12, and at 150 % it
// becomes 18 pixels. The caller owns the font returned.
HFONT CPaintManagerUI::MakeScaledFont(const TFont& font) const {
  CDuiString sFace = font.sFace.IsEmpty() ? CPaintManagerUI::GetDefaultFontFace() : font.sFace;
  const int nHeight = m_scale.Scale(font.nSize > 0 ? font.nSize : kDefaultFontSize);
  return ::CreateFontW(-nHeight, 0, 0, 0, font.bBold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, sFace);
}

CPaintManagerUI::TFont CPaintManagerUI::NewFont(LPCTSTR pstrFace, int nSize, bool bBold) const {
  TFont font;
  font.sFace = pstrFace;
  font.nSize = nSize;
  font.bBold = bBold;
  font.hFont = MakeScaledFont(font);
  return font;
}

// The new font is made before the old one is deleted, so a failure leaves a usable handle. After
// success, handles that GetFont returned earlier for this font are invalid.
void CPaintManagerUI::RemakeFont(TFont& font) const {
  if (HFONT hFont = MakeScaledFont(font)) {
    ::DeleteObject(font.hFont);
    font.hFont = hFont;
  }
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pstrFace, int nSize, bool bBold) {
  const TFont font = NewFont(pstrFace, nSize, bBold);
  // A font that cannot be made leaves the previous default in place, both its handle and its
  // description.
  if (!font.hFont) return;
  if (m_defaultFont.hFont) ::DeleteObject(m_defaultFont.hFont);
  m_defaultFont = font;
}

// Adding an id a second time replaces its font and deletes the old handle, so callers should ask
// GetFont again and not keep handles.
void CPaintManagerUI::AddFont(int nId, LPCTSTR pstrFace, int nSize, bool bBold) {
  const TFont font = NewFont(pstrFace, nSize, bBold);
  if (!font.hFont) return;
  auto it = m_fonts.find(nId);
  if (it != m_fonts.end()) {
    ::DeleteObject(it->second.hFont);
    it->second = font;
  } else {
    m_fonts.emplace(nId, font);
  }
}

bool CPaintManagerUI::HasFont(int nId) const { return nId == -1 || m_fonts.count(nId) != 0; }

// An unknown id gets the default font, as -1 does unless a font was added under that id. The
// manager keeps ownership of the handle, so callers must not delete it.
HFONT CPaintManagerUI::GetFont(int nId) const {
  auto it = m_fonts.find(nId);
  if (it != m_fonts.end()) return it->second.hFont;
  // Made on first use, so that windows without text never pick a face.
  if (!m_defaultFont.hFont) m_defaultFont.hFont = MakeScaledFont(m_defaultFont);
  return m_defaultFont.hFont;
}

void CPaintManagerUI::ReleaseFonts() {
  for (auto& font : m_fonts) ::DeleteObject(font.second.hFont);
  m_fonts.clear();
  if (m_defaultFont.hFont) ::DeleteObject(m_defaultFont.hFont);
  // Resets the description along with the handle, so a later GetFont would make the built-in
  // default again.
  m_defaultFont = TFont();
}

const CDisplayScale& CPaintManagerUI::GetScale() const { return m_scale; }

// Fonts hold pixel sizes, so they are remade here, while the window-level sizes stay stored at 100
// %. The tree is not laid out at once: NeedUpdate leaves that to the next paint.
void CPaintManagerUI::SetScale(const CDisplayScale& scale) {
  if (scale == m_scale) return;
  m_scale = scale;
  // The same fonts, made again for the new scale; one that cannot be made keeps the old.
  for (auto& item : m_fonts) RemakeFont(item.second);
  if (m_defaultFont.hFont) RemakeFont(m_defaultFont);
  HideToolTip();
  if (m_hWndToolTip) ::SendMessageW(m_hWndToolTip, TTM_SETMAXTIPWIDTH, 0, m_scale.Scale(kToolTipMaxWidth));
  NeedUpdate();
}

const CDuiString& CPaintManagerUI::GetSkinFolderPath() const { return m_sSkinFolderPath; }
void CPaintManagerUI::SetSkinFolderPath(LPCTSTR pstrPath) { m_sSkinFolderPath = pstrPath; }

// Null and duplicates are ignored, so a notifier added twice is told once and a single
// RemoveNotifier is enough. The list does not own its entries.
void CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
  if (pNotifier && std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier) == m_notifiers.end()) {
    m_notifiers.push_back(pNotifier);
  }
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
  m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), pNotifier), m_notifiers.end());
}

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
  if (pFilter && std::find(m_filters.begin(), m_filters.end(), pFilter) == m_filters.end()) {
    m_filters.push_back(pFilter);
  }
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
  m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), pFilter), m_filters.end());
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam) {
  TNotifyUI msg;
  msg.sType = pstrMessage;
  msg.pSender = pControl;
  msg.dwTimestamp = ::GetTickCount();
  msg.wParam = wParam;
  msg.lParam = lParam;
  ::GetCursorPos(&msg.ptMouse);
  // Without a window the position stays in screen coordinates; otherwise it is in client
  // coordinates. It is the pointer's place now, not where it was when the message was queued.
  if (m_hWndPaint) ::ScreenToClient(m_hWndPaint, &msg.ptMouse);
  // A notifier may add or remove notifiers (or close the window) while it runs.
  std::vector<INotifyUI*> notifiers(m_notifiers);
  for (INotifyUI* pNotifier : notifiers) pNotifier->Notify(msg);
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
  if (m_hWndPaint && !::IsRectEmpty(&rc)) ::InvalidateRect(m_hWndPaint, &rc, FALSE);
}

// Several calls before the next paint cost a single layout, because they only set the flag again
// and mark the window dirty.
void CPaintManagerUI::NeedUpdate() {
  m_bUpdateNeeded = true;
  if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

CControlUI* CPaintManagerUI::GetHotControl() const { return m_pHot; }
CControlUI* CPaintManagerUI::GetPushedControl() const { return m_pPushed; }
HWND CPaintManagerUI::GetToolTipWindow() const { return m_hWndToolTip; }

// Unlike CancelPush and SetHot, this tells the controls nothing, so it does not call into controls
// that are on their way out.
void CPaintManagerUI::ResetMouseState() {
  HideToolTip();
  m_pToolTipOwner = nullptr;
  m_pHot = nullptr;
  if (m_pPushed) {
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and CancelPush would otherwise call the pushed control.
    m_pPushed = nullptr;
    if (m_hWndPaint && ::GetCapture() == m_hWndPaint) ::ReleaseCapture();
  }
}

// The flag is cleared even when the layout is skipped. That holds for a minimised window because
// its restore sends WM_SIZE, which comes here again.
void CPaintManagerUI::UpdateLayout() {
  m_bUpdateNeeded = false;
  if (!m_pRoot || !m_hWndPaint) return;
  RECT rc = {};
  ::GetClientRect(m_hWndPaint, &rc);
  // A minimised window has no client area; its layout waits for the restore.
  if (::IsRectEmpty(&rc)) return;
  m_pRoot->SetPos(rc, false);
}

void CPaintManagerUI::Paint() {
  // Done before BeginPaint, which fixes the update region: a new layout can move any control, so
  // the whole client area has to be part of this paint.
  if (m_bUpdateNeeded) {
    UpdateLayout();
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
  }
  PAINTSTRUCT ps = {};
  HDC hDC = ::BeginPaint(m_hWndPaint, &ps);
  if (!hDC) return;
  RECT rcClient = {};
  ::GetClientRect(m_hWndPaint, &rcClient);
  RECT rcPaint = {};
  if (::IntersectRect(&rcPaint, &ps.rcPaint, &rcClient)) {
    SIZE sz = {rcClient.right, rcClient.bottom};
    if (!m_hDcOffscreen || sz.cx > m_szOffscreen.cx || sz.cy > m_szOffscreen.cy) {
      // Grown in steps, so a live resize does not make a bitmap per pixel.
      SIZE szNew = {std::max(sz.cx, m_szOffscreen.cx) + 64, std::max(sz.cy, m_szOffscreen.cy) + 64};
      void* pBits = nullptr;
      HBITMAP hbm = CRenderEngine::CreateBitmap32(hDC, szNew.cx, szNew.cy, &pBits);
      if (hbm) {
        if (!m_hDcOffscreen) {
          m_hDcOffscreen = ::CreateCompatibleDC(hDC);
          // The DC's original bitmap is remembered this once, so that the destructor can put it
          // back. Later bitmaps replace each other, and each old one is deleted after the new one
          // has taken its place.
          m_hbmOld = ::SelectObject(m_hDcOffscreen, hbm);
        } else {
          ::SelectObject(m_hDcOffscreen, hbm);
          ::DeleteObject(m_hbmOffscreen);
        }
        m_hbmOffscreen = hbm;
        m_szOffscreen = szNew;
      }
    }
    if (m_hDcOffscreen && m_hbmOffscreen) {
      HDC hMem = m_hDcOffscreen;
      // The DC lives on between paints. Without saving and restoring it, this paint's clip region
      // would still apply to the next one and cut it down further.
      int nSaved = ::SaveDC(hMem);
      ::IntersectClipRect(hMem, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
      // The OR sets the top byte, so 0x00F0F0F0 fills as 0xFFF0F0F0 and a background given without
      // alpha is still opaque.
      CRenderEngine::FillColor(hMem, rcPaint, m_dwBkColor | 0xFF000000);
      if (m_pRoot) m_pRoot->DoPaint(hMem, rcPaint);
      ::RestoreDC(hMem, nSaved);
      ::BitBlt(hDC, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left,
               rcPaint.bottom - rcPaint.top, hMem, rcPaint.left, rcPaint.top, SRCCOPY);
    }
  }
  ::EndPaint(m_hWndPaint, &ps);
}

// Windows drops each request once it is met: one hover message per request, and none after the
// leave message. That is why OnMouseMove has to ask again.
void CPaintManagerUI::TrackMouse(DWORD dwFlags) {
  TRACKMOUSEEVENT tme = {};
  tme.cbSize = sizeof(tme);
  tme.dwFlags = dwFlags;
  tme.hwndTrack = m_hWndPaint;
  tme.dwHoverTime = HOVER_DEFAULT;
  ::TrackMouseEvent(&tme);
}

// The old control is told before the new one, and nothing is sent when the control stays the same,
// so mouse moves within one control cause no repeated calls.
void CPaintManagerUI::SetHot(CControlUI* pControl) {
  if (pControl == m_pHot) return;
  if (m_pHot) m_pHot->SetHot(false);
  m_pHot = pControl;
  if (m_pHot) m_pHot->SetHot(true);
}

void CPaintManagerUI::OnMouseMove(POINT pt) {
  if (!m_bMouseTracking) {
    TrackMouse(TME_LEAVE | TME_HOVER);
    m_bMouseTracking = true;
  }
  if (m_pPushed) {
    // While a button is held, only that button reacts, and looks pushed only under the pointer.
    bool bInside = IsInside(m_pPushed, pt);
    m_pPushed->SetPushed(bInside);
    SetHot(bInside ? m_pPushed : nullptr);
    return;
  }
  CControlUI* pTarget = FindMouseTarget(pt);
  // A disabled control can be the target but never becomes hot. Its tooltip still works, as
  // ToolTipOwnerAt does not ask whether a control is enabled.
  SetHot(pTarget && pTarget->IsEnabled() ? pTarget : nullptr);
  CControlUI* pOwner = ToolTipOwnerAt(m_pRoot, pt);
  if (pOwner != m_pToolTipOwner) {
    // The pointer moved to another control: its tooltip waits for a new rest.
    HideToolTip();
    m_pToolTipOwner = pOwner;
    // Leave tracking is asked for again too: a request for hover alone may replace it.
    TrackMouse(TME_LEAVE | TME_HOVER);
  }
}

// The capture sends later mouse messages to this window even when the pointer leaves it, so the
// release is seen and the push can end.
void CPaintManagerUI::OnButtonDown(POINT pt) {
  HideToolTip();
  CControlUI* pTarget = FindMouseTarget(pt);
  if (!pTarget || !pTarget->IsEnabled()) return;
  m_pPushed = pTarget;
  ::SetCapture(m_hWndPaint);
  SetHot(pTarget);
  pTarget->SetPushed(true);
}

void CPaintManagerUI::OnButtonUp(POINT pt) {
  CControlUI* pControl = m_pPushed;
  if (!pControl) return;
  // Cleared first: releasing the capture reports WM_CAPTURECHANGED.
  m_pPushed = nullptr;
  if (::GetCapture() == m_hWndPaint) ::ReleaseCapture();
  pControl->SetPushed(false);
  // Worked out before Activate, and only a release over the same visible and enabled control
  // counts as a click. Dragging off the button and letting go cancels it, as does disabling it
  // during the press.
  bool bInside = IsInside(pControl, pt) && pControl->IsEnabled();
  CControlUI* pTarget = FindMouseTarget(pt);
  SetHot(pTarget && pTarget->IsEnabled() ? pTarget : nullptr);
  // Last: the click may close the window or change the tree.
  if (bInside) pControl->Activate();
}

// Ends a push without a click, for when the capture is lost or the system cancels the mode. With
// nothing pushed it leaves the hot control alone.
void CPaintManagerUI::CancelPush() {
  if (!m_pPushed) return;
  m_pPushed->SetPushed(false);
  m_pPushed = nullptr;
  SetHot(nullptr);
}

// The owner is recorded even when no tooltip is shown, so small moves over the same control
// neither hide the tooltip nor start a new wait.
void CPaintManagerUI::OnMouseHover(POINT pt) {
  CControlUI* pOwner = ToolTipOwnerAt(m_pRoot, pt);
  m_pToolTipOwner = pOwner;
  if (pOwner && !m_pPushed) ShowToolTip(pOwner, pt);
}

void CPaintManagerUI::OnMouseLeave() {
  m_bMouseTracking = false;
  HideToolTip();
  m_pToolTipOwner = nullptr;
  // During a push the capture keeps mouse moves coming, and OnMouseMove looks after the hot state.
  if (!m_pPushed) SetHot(nullptr);
}

// The tooltip window is made on first use and kept, so later calls only change its text and place.
// It has a single tool, known by m_hWndPaint and kToolTipId, and every message about it must carry
// that same pair.
void CPaintManagerUI::ShowToolTip(CControlUI* pControl, POINT pt) {
  CDuiString sText = pControl->GetToolTip();
  if (!m_hWndToolTip) {
    RegisterToolTipClass();  // not examined: without the class no tooltip is made
    m_hWndToolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                      nullptr, GetInstance(), nullptr);
    if (!m_hWndToolTip) return;
    ::SendMessageW(m_hWndToolTip, TTM_SETMAXTIPWIDTH, 0, m_scale.Scale(kToolTipMaxWidth));
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the common controls
    // A tracking tooltip does not follow the mouse by itself: it appears, moves and goes only by
    // the messages sent here and in HideToolTip.
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = m_hWndPaint;
    ti.uId = kToolTipId;
    ti.lpszText = const_cast<LPWSTR>(sText.GetData());
    ::SendMessageW(m_hWndToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  TOOLINFOW ti = {};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.hwnd = m_hWndPaint;
  ti.uId = kToolTipId;
  ti.lpszText = const_cast<LPWSTR>(sText.GetData());
  ::SendMessageW(m_hWndToolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  // Below the pointer's hot spot, where the cursor does not cover it.
  POINT ptScreen = pt;
  ::ClientToScreen(m_hWndPaint, &ptScreen);
  // With a cursor height of 32 the tooltip starts 24 pixels lower.
  ptScreen.y += ::GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
  ::SendMessageW(m_hWndToolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
  ::SendMessageW(m_hWndToolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

void CPaintManagerUI::HideToolTip() {
  if (!m_hWndToolTip) return;
  TOOLINFOW ti = {};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.hwnd = m_hWndPaint;
  ti.uId = kToolTipId;
  ::SendMessageW(m_hWndToolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  // True before Init and again after WM_NCDESTROY, when there is no window to lay out or paint.
  if (!m_hWndPaint) return false;
  // The filters may change while one runs.
  std::vector<IMessageFilterUI*> filters(m_filters);
  // Filters run in the order they were added, and the first to set bHandled ends the message, even
  // a paint or mouse message, so the code below does not see it.
  for (IMessageFilterUI* pFilter : filters) {
    bool bHandled = false;
    LRESULT lResult = pFilter->MessageHandler(uMsg, wParam, lParam, bHandled);
    if (bHandled) {
      lRes = lResult;
      return true;
    }
  }
  switch (uMsg) {
    case WM_PAINT:
      Paint();
      lRes = 0;
      return true;
    case WM_PRINTCLIENT: {
      // Paints the whole client area into the given DC (PrintWindow, screenshots).
      if (m_bUpdateNeeded) UpdateLayout();
      HDC hDC = reinterpret_cast<HDC>(wParam);
      RECT rc = {};
      ::GetClientRect(m_hWndPaint, &rc);
      CRenderEngine::FillColor(hDC, rc, m_dwBkColor | 0xFF000000);
      if (m_pRoot) m_pRoot->DoPaint(hDC, rc);
      lRes = 0;
      return true;
    }
    case WM_ERASEBKGND:
      // Everything is painted from the back buffer: erasing would only flicker.
      lRes = 1;
      return true;
    case WM_SHOWWINDOW:
      // A tooltip is a window of its own: it would stay on the screen without its window.
      if (!wParam) {
        HideToolTip();
        m_pToolTipOwner = nullptr;
      }
      // Like the other cases that return false, this only takes note of the message and leaves it
      // to the caller to process further.
      return false;
    case WM_SIZE:
      UpdateLayout();
      ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
      return false;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      lRes = 0;
      return true;
    case WM_LBUTTONDOWN:
    // With double clicks enabled, the second press of a fast pair arrives as this message.
    // Treating it as a press makes two quick clicks count as two.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(PointOf(lParam));
      lRes = 0;
      return true;
    case WM_LBUTTONUP:
      OnButtonUp(PointOf(lParam));
      lRes = 0;
      return true;
    case WM_MOUSEHOVER:
      OnMouseHover(PointOf(lParam));
      lRes = 0;
      return true;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      lRes = 0;
      return true;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture, or null on a plain release. OnButtonUp has
      // already cleared m_pPushed by then, so an ordinary click is not cancelled here.
      if (reinterpret_cast<HWND>(lParam) != m_hWndPaint) CancelPush();
      return false;
    case WM_CANCELMODE:
      CancelPush();
      return false;
    case WM_NCDESTROY:
      // Runs while m_hWndPaint is still set, as the capture test and the tooltip messages need it.
      // The tree and fonts stay until the manager itself is destroyed.
      ResetMouseState();
      m_hWndToolTip = nullptr;  // an owned window, gone with its owner
      m_bMouseTracking = false;
      m_hWndPaint = nullptr;
      return false;
    default:
      return false;
  }
}

}  // namespace DuiLib
