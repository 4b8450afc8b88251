// Prints how long the client takes to show the login page and, after signing in, the
// game page, against a fresh headless engine's own time for the same loads in the
// same run. The login page's time is given from the client's process's creation and
// from the program's entry: under Wine the system's own start of a process takes a
// part that Windows does not. Needs the demo operator site on the build's login host:
//   bench_startup.exe [runs] [client switches...]
// With VARNHOLT_BENCH_EARLIER naming another build's varnholt.exe, that client is measured
// in the same runs too, so that a change is judged against the same moment's load.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ClientTimer.h"
#include "EngineBaseline.h"

namespace {

double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Row(const char* what, double client, double engine) {
  if (engine < 0) {
    std::printf("%-44s %8.3f s\n", what, client);
    return;
  }
  std::printf("%-44s %8.3f s %8.3f s %7.2f\n", what, client, engine,
              engine > 0 && client > 0 ? client / engine : -1.0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
  std::vector<std::wstring> switches;
  std::wstring args;
  for (int i = 2; i < argc; ++i) {
    switches.push_back(argv[i]);
    args += (args.empty() ? L"" : L" ") + std::wstring(argv[i]);
  }
  const std::wstring exe = BuiltClientPath();
  const std::wstring loginUrl =
      L"https://" VARNHOLT_LOGIN_HOST_W L"/vrhd/client/?channel=guanwang_weiduan_vrhd";

  wchar_t earlierPath[MAX_PATH];
  const DWORD earlierLength = GetEnvironmentVariableW(L"VARNHOLT_BENCH_EARLIER", earlierPath, MAX_PATH);
  const std::wstring earlier = earlierLength > 0 && earlierLength < MAX_PATH ? earlierPath : L"";

  std::vector<double> cl, ce, cw, cg, el, eg, bl, bg, rl, re;
  for (int r = 0; r < runs; ++r) {
    std::wstring why;
    StartupTimes e = MeasureEngine(loginUrl, switches, &why);
    if (!why.empty()) std::fwprintf(stderr, L"engine run %d: %ls\n", r + 1, why.c_str());
    // The two clients take turns at going first, so that neither always finds the
    // engine's files warmer.
    StartupTimes b;
    auto measureEarlier = [&]() {
      why.clear();
      b = MeasureClient(earlier, args, &why);
      if (!why.empty()) std::fwprintf(stderr, L"earlier client run %d: %ls\n", r + 1, why.c_str());
    };
    if (!earlier.empty() && r % 2 == 1) measureEarlier();
    why.clear();
    StartupTimes c = MeasureClient(exe, args, &why);
    if (!why.empty()) std::fwprintf(stderr, L"client run %d: %ls\n", r + 1, why.c_str());
    if (!earlier.empty() && r % 2 == 0) measureEarlier();
    const double fromCreation = e.loginFirstFrame > 0 && c.loginFirstFrame > 0 ? c.loginFirstFrame / e.loginFirstFrame : -1;
    const double fromEntry = e.loginFirstFrame > 0 && c.loginFromEntry > 0 ? c.loginFromEntry / e.loginFirstFrame : -1;
    std::printf("run %d: client %.3f (from its entry %.3f, entered after %.3f) / %.3f s, engine %.3f / %.3f s;"
                " login %.2f x, from the entry %.2f x\n",
                r + 1, c.loginFirstFrame, c.loginFromEntry, c.creationToEntry, c.gameFirstFrame, e.loginFirstFrame,
                e.gameFirstFrame, fromCreation, fromEntry);
    cl.push_back(c.loginFirstFrame);
    ce.push_back(c.loginFromEntry);
    cw.push_back(c.creationToEntry);
    cg.push_back(c.gameFirstFrame);
    el.push_back(e.loginFirstFrame);
    eg.push_back(e.gameFirstFrame);
    rl.push_back(fromCreation);
    re.push_back(fromEntry);
    if (!earlier.empty()) {
      std::printf("       earlier client %.3f / %.3f s\n", b.loginFirstFrame, b.gameFirstFrame);
      bl.push_back(b.loginFirstFrame);
      bg.push_back(b.gameFirstFrame);
    }
  }
  std::printf("\nmedian of %d runs                               client     engine   ratio\n", runs);
  Row("start to first frame of the login page", Median(cl), Median(el));
  Row("  the same from the program's entry", Median(ce), Median(el));
  Row("  (the client's creation to its entry)", Median(cw), -1);
  std::printf("%-44s %8.2f / %.2f (from the creation / the entry)\n", "  median of the runs' own ratios", Median(rl),
              Median(re));
  Row("sign-in to first frame of the game page", Median(cg), Median(eg));
  if (!earlier.empty()) {
    Row("the earlier client: login page", Median(bl), Median(el));
    Row("the earlier client: sign-in to game page", Median(bg), Median(eg));
  }
  return 0;
}
