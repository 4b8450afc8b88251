#pragma once
// The client's say over its browsers' downloads. Every call is on the UI thread. The
// runtime's default (no handler, or OnBeforeDownload answering false) asks the player
// where to save with the Save As dialog in the Downloads folder and shows the download's
// progress in the browser's window. What is saved is never opened or run.

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefDownloadItem.h"
#include "cef/CefString.h"

class CefBeforeDownloadCallback : public virtual CefBase {
 public:
  // download_path: the file to save to (empty: the suggested name in the Downloads
  // folder); show_dialog: ask the player with the Save As dialog, download_path first
  // shown. Any thread; only the first call counts.
  virtual void Continue(const CefString& download_path, bool show_dialog) = 0;
};

class CefDownloadItemCallback : public virtual CefBase {
 public:
  // Stops the download and removes what it saved. Any thread.
  virtual void Cancel() = 0;
};

class CefDownloadHandler : public virtual CefBase {
 public:
  // False refuses the download before anything is asked or saved.
  virtual bool CanDownload(CefRefPtr<CefBrowser> browser, const CefString& url, const CefString& request_method) {
    (void)browser, (void)url, (void)request_method;
    return true;
  }
  // True: callback will be (or was) called; a download it never continues waits, saved
  // nowhere, and is cancelled when its page closes. False: the runtime's default.
  virtual bool OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
  // The download moved on, finished or was cancelled.
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                 CefRefPtr<CefDownloadItemCallback> callback) {
    (void)browser, (void)download_item, (void)callback;
  }
};
