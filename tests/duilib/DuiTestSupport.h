#pragma once
// Helpers for the window library's tests: skin folders on disk, message pumping with a
// deadline, recorded reports, input as a person gives it, and screenshots kept as PNG files.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "tests/support/WindowPixels.h"

namespace duitest {

// A fresh folder under %TEMP% holding skin files and images, made the resource path;
// removed with everything in it afterwards.
class CTempSkinFolder {
 public:
  CTempSkinFolder();
  ~CTempSkinFolder();
  CTempSkinFolder(const CTempSkinFolder&) = delete;
  CTempSkinFolder& operator=(const CTempSkinFolder&) = delete;

  // The folder, ending in a backslash.
  const std::wstring& Path() const { return m_path; }
  // Writes bytes as they are (UTF-8 text, or anything else).
  void Write(const std::wstring& name, const std::string& bytes) const;
  // Writes a w x h PNG filled with one 0xAARRGGBB colour, through WIC.
  void WritePng(const std::wstring& name, int w, int h, DWORD argb) const;
  // The same with each pixel's 0xAARRGGBB colour given by pixel(x, y).
  void WritePng(const std::wstring& name, int w, int h, const std::function<DWORD(int, int)>& pixel) const;

 private:
  std::wstring m_path;
};

// Collects the library's report lines while it lives.
class CTraceRecorder {
 public:
  CTraceRecorder();
  ~CTraceRecorder();
  CTraceRecorder(const CTraceRecorder&) = delete;
  CTraceRecorder& operator=(const CTraceRecorder&) = delete;
  const std::vector<std::wstring>& Lines() const { return m_lines; }

 private:
  static void OnLine(LPCTSTR pstrLine, void* pContext);
  std::vector<std::wstring> m_lines;
};

// Runs the thread's messages until done() holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Runs the thread's messages for ms milliseconds.
void Pump(DWORD ms);

// Input as a person gives it, through SendInput, in screen coordinates. The steps run on a
// thread of their own while this thread goes on running its messages: the system's move
// and size loops and menus are modal loops on this thread.
namespace input {
void MoveTo(POINT pt);
void Button(bool bDown);
void Key(WORD vk, bool bDown);
void Wait(DWORD ms);
}  // namespace input
// Runs the steps; false if they did not finish within timeoutMs.
bool RunInput(const std::function<void()>& steps, DWORD timeoutMs = 10000);
// The common scripts.
bool ClickAt(POINT pt);
bool KeyChord(const std::vector<WORD>& keys);  // presses in order, releases in reverse
bool Drag(POINT from, POINT to);

// The centre of a control in screen coordinates.
POINT ScreenCentreOf(HWND hWnd, DuiLib::CControlUI* pControl);
// Makes the window the active, topmost-for-now one so that input reaches it.
void BringToFront(HWND hWnd);

// Writes a shot of the screen (WindowPixels::ReadScreen) as a PNG file.
bool SavePng(const WindowPixels& shot, const std::wstring& path);

std::string ToUtf8(const std::wstring& s);

}  // namespace duitest
