#pragma once
// Message maps: each window class lists (notification type, control name, handler)
// entries, ending in an empty entry; an empty control name matches any control. A
// notification goes to the first matching entry of the window's most derived map, then
// of its base map, and so on, so it reaches one handler at most. Handlers are called
// through the virtual table: the most derived override runs.
//
//   class CMyWnd : public WindowImplBase { ... DUI_DECLARE_MESSAGE_MAP() void OnClick(TNotifyUI&) override; };
//   DUI_BEGIN_MESSAGE_MAP(CMyWnd)
//     DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
//   DUI_END_MESSAGE_MAP()
//
// Every map built with these macros has CNotifyPump's own map as its base. The tables are
// constant data, in place before the program's entry function runs.
#include <windows.h>

#include <type_traits>

#include "duilib/TNotifyUI.h"

namespace DuiLib {

class CNotifyPump;
typedef void (CNotifyPump::*DUI_PMSG)(TNotifyUI& msg);

struct DUI_MSGMAP_ENTRY {
  LPCTSTR sMsgType;   // null ends the table
  LPCTSTR sCtrlName;  // empty: any control
  DUI_PMSG pfn;
};

struct DUI_MSGMAP {
  const DUI_MSGMAP* pBaseMap;
  const DUI_MSGMAP_ENTRY* (*pfnGetEntries)();
};

class CNotifyPump {
 public:
  virtual ~CNotifyPump();
  // Calls the handler of the first matching entry; false when no entry matches.
  bool LoopDispatch(TNotifyUI& msg);
  // The same, as the window's notification entry point.
  bool NotifyPump(TNotifyUI& msg);

  static const DUI_MSGMAP messageMap;
  static const DUI_MSGMAP_ENTRY* GetThisMessageEntries();

 protected:
  virtual const DUI_MSGMAP* GetMessageMap() const;
};

}  // namespace DuiLib

#define DUI_DECLARE_MESSAGE_MAP()                                   \
 public:                                                            \
  static const DuiLib::DUI_MSGMAP messageMap;                       \
  static const DuiLib::DUI_MSGMAP_ENTRY* GetThisMessageEntries();   \
                                                                    \
 protected:                                                         \
  const DuiLib::DUI_MSGMAP* GetMessageMap() const override;         \
                                                                    \
 public:

#define DUI_BEGIN_MESSAGE_MAP(theClass)                                                  \
  const DuiLib::DUI_MSGMAP theClass::messageMap = {&DuiLib::CNotifyPump::messageMap,    \
                                                   &theClass::GetThisMessageEntries};   \
  const DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; } \
  const DuiLib::DUI_MSGMAP_ENTRY* theClass::GetThisMessageEntries() {                    \
    typedef theClass DuiThisClass;                                                       \
    static_assert(std::is_base_of<DuiLib::CNotifyPump, DuiThisClass>::value,             \
                  "a message map belongs to a class with a notification pump");          \
    static const DuiLib::DUI_MSGMAP_ENTRY entries[] = {

#define DUI_ON_MSGTYPE(msgtype, memberFxn) \
  {msgtype, L"", static_cast<DuiLib::DUI_PMSG>(&DuiThisClass::memberFxn)},

#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn) \
  {msgtype, ctrname, static_cast<DuiLib::DUI_PMSG>(&DuiThisClass::memberFxn)},

#define DUI_END_MESSAGE_MAP() \
  {nullptr, nullptr, nullptr} \
  };                          \
  return entries;             \
  }
