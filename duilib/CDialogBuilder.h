#pragma once
// Reads a skin (the format is described in duilib/SKIN_FORMAT.md) with XmlLite and builds
// its control tree. A bad skin never stops the window: whatever could be read is built,
// and each fault is reported as one line "file(line): fault" on the debugger output.
#include <windows.h>

#include <vector>

#include "duilib/CDuiString.h"
#include "duilib/TSkinFault.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;
class IDialogBuilderCallback;

class CDialogBuilder {
 public:
  // Reads the skin file; window-level settings go to pManager, whose skin folder becomes
  // the file's folder. Returns the root control, or null when the skin has none.
  CControlUI* Create(LPCTSTR pstrFile, CPaintManagerUI* pManager,
                     IDialogBuilderCallback* pCallback = nullptr);
  // The same from a skin held in memory (any encoding XmlLite detects); pstrSourceName
  // names it in the reports.
  CControlUI* CreateFromMemory(const void* pData, size_t cbData, LPCTSTR pstrSourceName,
                               CPaintManagerUI* pManager,
                               IDialogBuilderCallback* pCallback = nullptr);

  // The faults of the last build, in the order found.
  const std::vector<TSkinFault>& GetFaults() const;

 private:
  CControlUI* Parse(const void* pData, size_t cbData, CPaintManagerUI* pManager,
                    IDialogBuilderCallback* pCallback);
  void AddFault(int nLine, const CDuiString& sText);

  CDuiString m_sSourceName;
  std::vector<TSkinFault> m_faults;

  friend class CSkinReader;
};

}  // namespace DuiLib
