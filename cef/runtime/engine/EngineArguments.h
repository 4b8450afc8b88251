#pragma once
// The engine's command line: headless, the profile, the locale, a window at least as
// large as the screen, the screens' scale, off the network, and the switches of our own
// command line that
// the runtime does not consume. The DevTools pipes are the launch's (EngineLaunch): no
// switch of ours ever opens a port.

#include <string>
#include <vector>

class EngineArguments {
 public:
  struct Inputs {
    std::wstring profileDir;  // as the engine must see it (a Unix path under Wine)
    std::wstring locale;
    int screenWidth = 0;
    int screenHeight = 0;
    // Its pixels per CSS pixel (ScreenScale); frames come at most this fine.
    double deviceScale = 1.0;
    std::vector<std::wstring> ourSwitches;  // "--name" or "--name=value"
  };

  static std::vector<std::wstring> Build(const Inputs& in);
  // True for a switch of ours that the runtime consumes or that must never reach the
  // engine (it would open the DevTools endpoint to any origin, or mute the game), or the
  // program's own, its name in any case: every remote-debugging* switch,
  // remote-allow-origins, user-data-dir and profile among them.
  static bool IsWithheld(const std::wstring& switchName);
  // The name of "--name=value", without dashes, in lower case.
  static std::wstring SwitchName(const std::wstring& sw);
};
