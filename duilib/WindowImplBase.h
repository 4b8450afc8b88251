#pragma once
// The skinned, frameless window: the skin file (GetResourcePath() + GetSkinFolder() +
// GetSkinFile()) is read while the window is created, its controls are built and
// InitWindow runs, all before Create returns. The standard frame is removed, so the
// client area is the whole window; the skin's caption band drags the window and its
// sizing edges resize it. A click on "closebtn", "minbtn", "maxbtn" or "restorebtn" has
// its caption meaning, and of "maxbtn" and "restorebtn" only the one that applies shows.
//
// HandleMessage gives each message to its On... handler below; a handler that leaves
// bHandled FALSE lets the message go on to HandleCustomMessage, the paint manager and
// finally the system's default processing.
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
  // Enter and Escape: TRUE when handled. The base handles neither, so they go on to the
  // window's own key handling.
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);
  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnWindowPosChanging(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // Setting bHandled = FALSE lets the base go on with its own handling (hot states, tooltips).
  virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // The window style applied once the window exists: the given one, with children and
  // siblings clipped out of the window's painting.
  virtual LONG GetStyle();
  virtual CDuiString GetSkinFolder() = 0;

  // The default processing that every override calls first.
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
};

}  // namespace DuiLib
