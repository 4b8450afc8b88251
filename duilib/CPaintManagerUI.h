#pragma once
// One per window: owns the window's control tree and the skin's window-level settings,
// lays the tree out on the client area, paints it double-buffered and turns the mouse
// into hot, pushed and click states of its controls. Used only on the window's thread.
#include <windows.h>

#include <map>
#include <vector>

#include "duilib/CDisplayScale.h"
#include "duilib/CDuiString.h"
#include "duilib/IMessageFilterUI.h"
#include "duilib/INotifyUI.h"

namespace DuiLib {

class CControlUI;

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  static void SetInstance(HINSTANCE hInst);
  // The instance given to SetInstance, else the executable's.
  static HINSTANCE GetInstance();
  // The folder of the instance's module file, ending in a backslash.
  static CDuiString GetInstancePath();
  // Skin files are read from this folder; a missing final backslash is added.
  static void SetResourcePath(LPCTSTR pStrPath);
  static const CDuiString& GetResourcePath();
  // The face that text is drawn in unless a skin names another: "Microsoft YaHei" where
  // installed, else the system's UI font if it shows Chinese, else an installed face that
  // does.
  static CDuiString GetDefaultFontFace();

  // Binds the manager to its window; the tree is laid out on its client area.
  void Init(HWND hWnd);
  HWND GetPaintWindow() const;

  // Takes ownership of the tree (deleting any previous one) and lays it out.
  void AttachDialog(CControlUI* pRoot);
  CControlUI* GetRoot() const;
  // The first control named pstrName in skin order, or null.
  CControlUI* FindControl(LPCTSTR pstrName) const;
  // The deepest visible control at pt (client coordinates), or null.
  CControlUI* FindControl(POINT pt) const;
  // The control under pt that takes the mouse itself (an enabled or disabled button), or null.
  CControlUI* FindMouseTarget(POINT pt) const;

  // The scale the tree is laid out and painted at (see CDisplayScale): the skin's sizes,
  // its fonts and its images are made for it. A new scale lays the tree out again.
  const CDisplayScale& GetScale() const;
  void SetScale(const CDisplayScale& scale);

  // Window-level skin settings, at 100 % (multiplied by GetScale() where used). The caption
  // band and the sizing edges are insets: the band runs from (left, top) to (client
  // width - right, bottom).
  SIZE GetInitSize() const;
  void SetInitSize(int cx, int cy);
  RECT GetCaptionRect() const;
  void SetCaptionRect(RECT rc);
  RECT GetSizeBox() const;
  void SetSizeBox(RECT rc);
  SIZE GetMinInfo() const;
  void SetMinInfo(int cx, int cy);
  DWORD GetBkColor() const;
  void SetBkColor(DWORD dwColor);

  // Fonts: id -1 is the default (GetDefaultFontFace, 12 pixels unless the skin says
  // otherwise). Sizes are character heights at 100 %; the fonts are made at the scale.
  void SetDefaultFont(LPCTSTR pstrFace, int nSize, bool bBold);
  void AddFont(int nId, LPCTSTR pstrFace, int nSize, bool bBold);
  bool HasFont(int nId) const;
  HFONT GetFont(int nId) const;

  // The folder that the skin's image names are relative to, ending in a backslash.
  const CDuiString& GetSkinFolderPath() const;
  void SetSkinFolderPath(LPCTSTR pstrPath);

  void AddNotifier(INotifyUI* pNotifier);
  void RemoveNotifier(INotifyUI* pNotifier);
  void AddMessageFilter(IMessageFilterUI* pFilter);
  void RemoveMessageFilter(IMessageFilterUI* pFilter);
  // Tells every notifier; the sender must stay valid for the call.
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0);

  void Invalidate(const RECT& rc);
  // Lays the tree out again before the next paint.
  void NeedUpdate();

  // Mouse state, for tests and controls.
  CControlUI* GetHotControl() const;
  CControlUI* GetPushedControl() const;
  HWND GetToolTipWindow() const;
  // Forgets the hot and pushed controls, for when controls leave the tree.
  void ResetMouseState();

  // Handles painting, layout and the mouse; true when the message is fully handled here.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

 private:
  void UpdateLayout();
  void Paint();
  void OnMouseMove(POINT pt);
  void OnButtonDown(POINT pt);
  void OnButtonUp(POINT pt);
  void OnMouseHover(POINT pt);
  void OnMouseLeave();
  void CancelPush();
  void SetHot(CControlUI* pControl);
  void TrackMouse(DWORD dwFlags);
  void ShowToolTip(CControlUI* pControl, POINT pt);
  void HideToolTip();
  void ReleaseFonts();

  // A skin's font as given, and the font made of it at the current scale.
  struct TFont {
    CDuiString sFace;
    int nSize = 0;
    bool bBold = false;
    HFONT hFont = nullptr;
  };
  HFONT MakeScaledFont(const TFont& font) const;
  // The font as the skin gives it, made at the scale (hFont null when it cannot be made).
  TFont NewFont(LPCTSTR pstrFace, int nSize, bool bBold) const;
  // font made again at the scale; it keeps its old one when the new cannot be made.
  void RemakeFont(TFont& font) const;

  HWND m_hWndPaint = nullptr;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pHot = nullptr;
  CControlUI* m_pPushed = nullptr;
  CControlUI* m_pToolTipOwner = nullptr;
  HWND m_hWndToolTip = nullptr;
  bool m_bMouseTracking = false;
  bool m_bUpdateNeeded = false;
  SIZE m_szInit = {0, 0};
  SIZE m_szMin = {0, 0};
  RECT m_rcCaption = {0, 0, 0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  DWORD m_dwBkColor = 0xFFFFFFFF;
  CDuiString m_sSkinFolderPath;
  CDisplayScale m_scale;
  mutable TFont m_defaultFont;  // made on first use
  std::map<int, TFont> m_fonts;
  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_filters;
  // The back buffer, kept between paints and grown when the client area grows.
  HDC m_hDcOffscreen = nullptr;
  HBITMAP m_hbmOffscreen = nullptr;
  HGDIOBJ m_hbmOld = nullptr;
  SIZE m_szOffscreen = {0, 0};
};

}  // namespace DuiLib
