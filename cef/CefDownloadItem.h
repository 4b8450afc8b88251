#pragma once
// One download as the client sees it: a snapshot, read on the UI thread during the
// callback that gives it.

#include <cstdint>

#include "cef/CefBase.h"
#include "cef/CefString.h"

class CefDownloadItem : public virtual CefBase {
 public:
  // False once the callback that gave it has returned.
  virtual bool IsValid() = 0;
  virtual bool IsInProgress() = 0;
  virtual bool IsComplete() = 0;
  virtual bool IsCanceled() = 0;
  virtual int64_t GetReceivedBytes() = 0;
  // -1 when the server did not say.
  virtual int64_t GetTotalBytes() = 0;
  // 0 to 100, or -1 when the total is not known.
  virtual int GetPercentComplete() = 0;
  // Where the file is saved, once chosen; empty before.
  virtual CefString GetFullPath() = 0;
  // Unique among the downloads of the runtime's life.
  virtual uint32_t GetId() = 0;
  virtual CefString GetURL() = 0;
  // The name the server or the page suggests, made safe for a Windows file.
  virtual CefString GetSuggestedFileName() = 0;
};
