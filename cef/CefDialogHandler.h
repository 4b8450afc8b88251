#pragma once
// The client's say over its browsers' file choosers (a page's <input type=file>). Every
// call is on the UI thread. The runtime's default (no handler, or OnFileDialog answering
// false) shows the system's Open dialog with the input's types and its multiple choice.

#include <vector>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefString.h"

class CefFileDialogCallback : public virtual CefBase {
 public:
  // The files chosen (Windows paths). Any thread; only the first answer counts.
  virtual void Continue(const std::vector<CefString>& file_paths) = 0;
  // Nothing chosen: the page gets its cancel event. Any thread.
  virtual void Cancel() = 0;
};

class CefDialogHandler : public virtual CefBase {
 public:
  enum FileDialogMode { FILE_DIALOG_OPEN = 0, FILE_DIALOG_OPEN_MULTIPLE = 1 };

  // accept_filters: the input's accept list as the page gave it, one entry each (".png",
  // "image/*"). True: callback will be (or was) answered. False: the runtime's default.
  virtual bool OnFileDialog(CefRefPtr<CefBrowser> browser, FileDialogMode mode, const CefString& title,
                            const CefString& default_file_path, const std::vector<CefString>& accept_filters,
                            CefRefPtr<CefFileDialogCallback> callback) = 0;
};
