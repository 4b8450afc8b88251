#pragma once
// A browser's child window: the page's frames painted 1:1, the user's input sent to
// the page. Made and used on the runtime's UI thread only.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cef/CefWindowInfo.h"
#include "cef/runtime/window/ClipboardWriteGate.h"
#include "cef/runtime/window/DateCalendar.h"
#include "cef/runtime/window/DownloadNotice.h"
#include "cef/runtime/window/EditMenu.h"
#include "cef/runtime/window/PageChannel.h"
#include "cef/runtime/window/PagePointer.h"
#include "cef/runtime/window/PopupWidget.h"
#include "cef/runtime/window/SuggestionList.h"

class BrowserWindow {
 public:
  // Makes the child window described by info (style, rectangle, parent) and binds it
  // to channel, which must outlive the window. Null when no window could be made.
  static std::unique_ptr<BrowserWindow> Create(const CefWindowInfo& info, PageChannel* channel);
  virtual ~BrowserWindow() {}

  virtual HWND GetHWND() const = 0;
  // A screencast frame or a still as the engine sent it (base64 JPEG, or PNG for a
  // lossless still); decoded off the UI thread and painted 1:1 once decoded, at the size
  // it decodes to. The text is taken over, not copied: a still is megabytes of it.
  virtual void PresentFrame(std::string base64Jpeg) = 0;
  // Replaces the page with one line of text (the engine cannot be started, keeps failing).
  // Empty text goes back to showing frames.
  virtual void ShowMessageLine(const std::wstring& text) = 0;
  // One of the page's CSS pixels is cssScale window pixels (the window's scale times the
  // zoom: pointer positions and page rectangles convert by it); its frames come paintScale
  // times smaller than the window and are painted enlarged to fill it (1: painted 1:1).
  virtual void SetPageScale(double cssScale, double paintScale) { (void)cssScale, (void)paintScale; }
  // The window's own scale on its screen (1 at 96 dots per inch).
  virtual double Scale() const { return 1.0; }
  // A right-click the page left alone wants the edit menu at target's place.
  virtual void ShowEditMenu(const EditMenuTarget& target) { (void)target; }
  // The page asks to put text, with HTML (UTF-8) beside it when not empty, on the system
  // clipboard: written when the window's gate allows (ClipboardWriteGate).
  virtual ClipboardWriteGate::Verdict WritePageClipboard(const std::wstring& text, const std::string& html) {
    (void)text, (void)html;
    return ClipboardWriteGate::Verdict::NoActivation;
  }
  // The player's own click or key came to this window within the activation time.
  virtual bool HasUserActivation() const { return false; }
  // The system clipboard's text, for a page the player let read it.
  virtual std::wstring ReadClipboard() { return std::wstring(); }
  // Asks the player whether site may read the clipboard; answer comes later on this
  // window's thread (false when nobody can be asked).
  typedef std::function<void(bool allowed)> PermissionReply;
  virtual void AskClipboardRead(const std::wstring& site, PermissionReply answer) {
    (void)site;
    answer(false);
  }
  // Asks the player where a download goes (the Save As dialog), path first shown; reply
  // comes later on this window's thread, with an empty path when the player cancelled.
  typedef std::function<void(const std::wstring& path)> PathReply;
  virtual void AskSavePath(const std::wstring& path, PathReply reply) {
    (void)path;
    reply(std::wstring());
  }
  // Asks the player for files to give the page (the Open dialog) with filter
  // (AcceptFilter::DialogFilter), several when multiple; reply comes later on this
  // window's thread, with no paths when the player cancelled.
  typedef std::function<void(const std::vector<std::wstring>& paths)> FilesReply;
  virtual void AskOpenFiles(const std::wstring& filter, bool multiple, FilesReply reply) {
    (void)filter, (void)multiple;
    reply({});
  }
  // Asks the player for a colour (the colour dialog) for a page's colour input, first
  // ("#rrggbb") shown first; reply comes later on this window's thread, with the chosen
  // value or an empty one when the player cancelled.
  typedef std::function<void(const std::string& chosen)> ColourReply;
  virtual void AskColour(const std::string& first, ColourReply reply) {
    (void)first;
    reply(std::string());
  }
  // Shows the calendar for a page's date input (request), under the input: left, top and
  // bottom are its edges' distances (CSS pixels of its frame) from the player's last
  // press in this window, which opened it. reply comes later on this window's thread,
  // with the chosen value or an empty one when it closed without a choice.
  virtual void AskDate(const DateCalendar::Request& request, double left, double top, double bottom,
                       ColourReply reply) {
    (void)request, (void)left, (void)top, (void)bottom;
    reply(std::string());
  }
  // Shows a field's suggestions at place (replacing any shown); choose is called with the
  // one the player chooses. HideSuggestions takes them away.
  virtual void ShowSuggestions(const std::vector<SuggestionList::Item>& items, const SuggestionList::Place& place,
                               SuggestionList::Reply choose) {
    (void)items, (void)place, (void)choose;
  }
  virtual void HideSuggestions() {}
  // Shows a download's notice (DownloadNotice); cancel is called when the player stops
  // it; a click on a finished one shows savedPath in its folder.
  virtual void ShowDownload(const DownloadNotice::State& state, const std::wstring& savedPath,
                            std::function<void()> cancel) {
    (void)state, (void)savedPath, (void)cancel;
  }
  // What the page shows under the pointer changed.
  virtual void ShowPagePointer(const PagePointer& pointer) { (void)pointer; }
  // A frame of the page says kind is open now (None: it closed).
  virtual void OnPopupWidget(PopupWidget::Kind kind) { (void)kind; }
  // Where the page's caret is, in this window's client pixels, once the page has said;
  // none when it has no caret (or cannot say).
  typedef std::function<void(std::optional<RECT> caret)> CaretReply;
  virtual void MeasureCaret(CaretReply reply) { reply(std::nullopt); }
  // The channel is gone: no more calls into it (the window may outlive the page).
  virtual void Detach() = 0;
};
