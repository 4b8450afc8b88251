/*
 * Finds the handler for a notification by walking the map from the virtual GetMessageMap, then
 * each base map, until an entry matches or the maps run out.
 */
#include "duilib/CNotifyPump.h"

#include "duilib/CControlUI.h"

namespace DuiLib {

const DUI_MSGMAP CNotifyPump::messageMap = {nullptr, &CNotifyPump::GetThisMessageEntries};

const DUI_MSGMAP_ENTRY* CNotifyPump::GetThisMessageEntries() {
  static const DUI_MSGMAP_ENTRY entries[] = {{nullptr, nullptr, nullptr}};
  return entries;
}

CNotifyPump::~CNotifyPump() = default;

const DUI_MSGMAP* CNotifyPump::GetMessageMap() const { return &CNotifyPump::messageMap; }

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  for (const DUI_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pBaseMap) {
    for (const DUI_MSGMAP_ENTRY* pEntry = pMap->pfnGetEntries(); pEntry && pEntry->sMsgType; ++pEntry) {
      if (msg.sType != pEntry->sMsgType) continue;
      // A null or empty control name skips this test; otherwise a notification without a sender
      // cannot match, and the name must be equal.
      if (pEntry->sCtrlName && *pEntry->sCtrlName &&
          (!msg.pSender || msg.pSender->GetName() != pEntry->sCtrlName)) {
        continue;
      }
      (this->*(pEntry->pfn))(msg);
      return true;
    }
  }
  return false;
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg) { return LoopDispatch(msg); }

}  // namespace DuiLib
