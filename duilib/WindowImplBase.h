#pragma once
// The skinned, frameless window: the skin file (GetResourcePath() + GetSkinFolder() +
// GetSkinFile()) is read while the window is created, its controls are built and
// InitWindow runs, all before Create returns. The standard frame is removed, so the
// client area is the whole window; the skin's caption band drags the window and its
// sizing edges resize it. A click on "closebtn", "minbtn", "maxbtn" or "restorebtn" has
// its caption meaning, and of "maxbtn" and "restorebtn" only the one that applies shows.
//
// The window is laid out at a scale (CDisplayScale): its monitor's, or less where the
// skin's size would not fit the monitor's work area at it (never below 100 %), or one
// given before the window is made. The skin's sizes, fonts and images follow the scale;
// WM_DPICHANGED (the window reached a monitor of another scale) takes the new monitor's.
//
// The base turns the window's raw messages into the calls below. Each named call comes
// after the base has processed its message (the skin laid out, hot states and tooltips
// updated, the system's default done); a message without a call of its own goes to
// OnMessage first, which decides its result when it handles it. Overriding these calls is
// the one way a window adds handling.
#include <windows.h>

#include "duilib/CDuiString.h"
#include "duilib/CNotifyPump.h"
#include "duilib/CPaintManagerUI.h"
#include "duilib/CWindowWnd.h"
#include "duilib/IDialogBuilderCallback.h"
#include "duilib/IMessageFilterUI.h"
#include "duilib/INotifyUI.h"

namespace DuiLib {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  // The caption buttons' control names.
  static constexpr LPCTSTR kCloseButtonName = L"closebtn";
  static constexpr LPCTSTR kMinButtonName = L"minbtn";
  static constexpr LPCTSTR kMaxButtonName = L"maxbtn";
  static constexpr LPCTSTR kRestoreButtonName = L"restorebtn";

  WindowImplBase();
  virtual ~WindowImplBase();

  // Runs inside Create, after the skin's controls are built.
  virtual void InitWindow();
  // "closebtn" closes, "minbtn" minimises, "maxbtn" maximises, "restorebtn" restores;
  // any other control changes nothing.
  virtual void OnClick(TNotifyUI& msg);
  virtual CDuiString GetSkinFile() = 0;
  virtual CDuiString GetSkinFolder() = 0;
  // Enter and Escape: TRUE when handled. The base handles neither, so they go on to the
  // window's own key handling.
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);
  // The system carries the command out (move, size, minimise, maximise, restore, close,
  // the window menu).
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // The skin's caption band, sizing edges and controls, for a point in screen coordinates.
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // The window style applied once the window exists: the given one, with children and
  // siblings clipped out of the window's painting.
  virtual LONG GetStyle();

  // The scale the window is laid out at.
  const CDisplayScale& GetScale() const { return m_PaintManager.GetScale(); }
  // Before Create: the window is made at this scale, whatever its monitor's (a window that
  // follows another). Afterwards: the window takes it now, its size scaled with it.
  void SetScale(const CDisplayScale& scale);

  // The window's own handling; each does nothing in the base.
  // WM_MOVE: the window's place changed.
  virtual void OnMoved();
  // WM_SIZE: nType is SIZE_RESTORED, SIZE_MINIMIZED, SIZE_MAXIMIZED and so on.
  virtual void OnSized(UINT nType);
  // WM_ACTIVATE.
  virtual void OnActivated(bool bActive);
  // WM_WINDOWPOSCHANGED that changed the window's place in the z-order.
  virtual void OnRestacked();
  // WM_KEYDOWN, after Enter and Escape were offered to ResponseDefaultKeyEvent.
  virtual void OnKeyDown(UINT vk);
  virtual void OnTimer(UINT_PTR nId);
  // WM_MOUSEMOVE, in client coordinates.
  virtual void OnMouseMove(POINT pt);
  // WM_DESTROY: the window is going; its children still exist.
  virtual void OnDestroy();
  // The window took another scale (WM_DPICHANGED or SetScale), its skin already laid out
  // and its size scaled: what the window places itself goes to its new places.
  virtual void OnScaleChanged();
  // Messages without a call of their own (the program's, registered ones, WM_HOTKEY):
  // true when handled, with lRes the result; false leaves them to the default processing.
  virtual bool OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // The base's processing of every message, then the calls above.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Dispatches through the window's message map.
  void Notify(TNotifyUI& msg) override;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  // Asked for every class the skin reader does not know; the base knows none more.
  CControlUI* CreateControl(LPCTSTR pstrClass) override;

 protected:
  // Shows "maxbtn" or "restorebtn" according to whether the window is maximised.
  void UpdateCaptionButtons();


  CPaintManagerUI m_PaintManager;
  DUI_DECLARE_MESSAGE_MAP()

 private:
  CDisplayScale m_presetScale;
  bool m_bScalePreset = false;

  // The frameless window's own answers; each returns true when it decided the message.
  bool HandleFrameMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  void CreateFromSkin();
  LRESULT MinMaxInfo(MINMAXINFO* pInfo);
  // The monitor's scale (dpi), kept to what lets the skin's size fit the work area.
  CDisplayScale ScaleFor(UINT dpi, const RECT& rcWork) const;
  // Lays the window out at scale, its client size scaled from the old one, at topLeft.
  void ApplyScale(const CDisplayScale& scale, POINT topLeft);
  void OnDpiChanged(UINT dpi, const RECT& rcSuggested);
  // After the base's processing: the window's own call for the message.
  void CallWindowHandler(UINT uMsg, WPARAM wParam, LPARAM lParam);
};

}  // namespace DuiLib
