// Prints the memory a player's machine gives the client (its own process and each kind
// of its engine's processes, by proportional set size) with the login window showing,
// the game open, the game hidden by the boss key and two accounts open, against the
// same pages in the system's browser as app windows (one window per page) on the same
// display, in the same run. Each side is measured alone. Needs the demo operator site
// on the build's login host:
//   bench_engine_memory.exe [runs] [client switches...]
// With VARNHOLT_MEMORY_CLIENT_ONLY set, only the client is measured, with one account.
// With VARNHOLT_BENCH_EARLIER naming another build's varnholt.exe, that client is measured
// in the same runs too, so that a change is judged against the same moment's machine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AppWindows.h"
#include "BenchClient.h"
#include "ProcessMemory.h"

namespace {

// Waits before the first sample of a state, so that loading has died down. The 30 s of kPlayMs is
// also written out in kStateNames, so the two change together.
constexpr DWORD kLoginSettleMs = 10000;
constexpr DWORD kPlayMs = 30000;
constexpr DWORD kHiddenMs = 10000;
constexpr int kSamples = 3;
constexpr DWORD kSampleGapMs = 2000;

// The host macro is joined to its neighbours as a literal, so it must expand to a wide string
// literal.
const wchar_t kLoginUrl[] = L"https://" VARNHOLT_LOGIN_HOST_W L"/vrhd/client/?channel=guanwang_weiduan_vrhd";
const wchar_t kGameUrl[] = L"https://" VARNHOLT_LOGIN_HOST_W L"/vrhd/game/?client=2&server=1";

// The values index kStateNames, kBaselineOf and the Samples arrays, so their order must match;
// kStates comes last to give the size.
enum State { kLogin, kGame, kBossKey, kTwoAccounts, kStates };
const char* const kStateNames[kStates] = {"login window showing", "game open, 30 s of play",
                                          "game hidden by the boss key", "two accounts, both games open"};
// The browser's windows for each state: the page the player sees, once per account.
const State kBaselineOf[kStates] = {kLogin, kGame, kGame, kTwoAccounts};

// The sample of median total among a few, a couple of seconds apart.
bool Sample(const std::function<bool(MemoryBreakdown*)>& read, MemoryBreakdown* out) {
  std::vector<MemoryBreakdown> samples;
  for (int i = 0; i < kSamples; ++i) {
    if (i) Sleep(kSampleGapMs);
    MemoryBreakdown b;
    // A failed read is dropped, and the result is false only when none succeeded. Totals of 410,
    // 395 and 402 MB give the 402 sample; if just two were read, index 1 picks the larger.
    if (read(&b)) samples.push_back(b);
  }
  if (samples.empty()) return false;
  std::sort(samples.begin(), samples.end(),
            [](const MemoryBreakdown& a, const MemoryBreakdown& b) { return a.Total().pssMb < b.Total().pssMb; });
  *out = samples[samples.size() / 2];
  return true;
}

// One list per state, with one entry added per run; the medians are taken over these lists at the
// end.
typedef std::vector<MemoryBreakdown> Samples[kStates];
struct Runs {
  Samples client;
  Samples earlier;
  Samples browser;
};

bool MeasureBrowser(const std::vector<std::wstring>& switches, Runs* runs) {
  AppWindows app(switches);
  struct Case {
    State state;
    std::vector<std::wstring> urls;
    int width, height;
    DWORD settleMs;
  };
  // The boss key state has no case of its own, because kBaselineOf compares it with the browser's
  // game window.
  const Case cases[] = {{kLogin, {kLoginUrl}, 600, 380, kLoginSettleMs},
                        {kGame, {kGameUrl}, 1437, 866, kPlayMs},
                        {kTwoAccounts, {kGameUrl, kGameUrl}, 1437, 866, kPlayMs}};
  for (const Case& c : cases) {
    if (!app.Start(c.urls, c.width, c.height)) {
      std::fprintf(stderr, "the browser's app windows did not start\n");
      return false;
    }
    Sleep(c.settleMs);
    MemoryBreakdown b;
    // The 0 stands where MeasureClient passes the client's own process: the baseline has only the
    // browser's process tree.
    if (!Sample([&](MemoryBreakdown* out) { return ProcessMemory::Read(0, {app.Pid()}, out); }, &b)) return false;
    runs->browser[c.state].push_back(b);
    // The browser is ended before the next case, so each case is measured with only its own
    // windows; on an early return the destructor does this.
    app.Stop();
    Sleep(2000);
  }
  return true;
}

// Takes one client through all states in order and adds one sample to each list in into. A failed
// step sets failed, which skips the steps after it and is printed at the end.
bool MeasureClient(const std::wstring& exe, const std::wstring& switches, Samples& into) {
  // Both live until the function returns, when their destructors close them, so whatever is
  // measured next does not share the machine with them. One that was never started has nothing to
  // close.
  BenchClient first(1), second(2);
  // Adds up whole clients, each with its own engine. Proportional set size divides a shared page
  // among the processes mapping it, so the sum does not count shared pages twice.
  auto read = [](std::vector<const BenchClient*> clients, MemoryBreakdown* out) {
    MemoryBreakdown sum;
    for (const BenchClient* c : clients) {
      MemoryBreakdown one;
      // Looked up for every sample, as the engine's pid is known only once the trace has it; a 0
      // for either process makes the sample fail.
      const unsigned engine = c->EnginePid();
      const unsigned own = c->LinuxPid();
      if (!engine || !own || !ProcessMemory::Read(own, {engine}, &one)) {
        std::fprintf(stderr, "engine %u, client %u: not read\n", engine, own);
        return false;
      }
      sum += one;
    }
    *out = sum;
    return true;
  };
  auto take = [&](State state, std::vector<const BenchClient*> clients) {
    MemoryBreakdown b;
    if (!Sample([&](MemoryBreakdown* out) { return read(clients, out); }, &b)) return false;
    into[state].push_back(b);
    return true;
  };
  const char* failed = nullptr;
  if (!first.Start(exe, switches) || !first.WaitForLoginPage()) failed = "the login page never showed";
  if (!failed) {
    Sleep(kLoginSettleMs);
    if (!take(kLogin, {&first})) failed = "the client's memory could not be read";
  }
  if (!failed && !first.SignInAndWaitForGame(L"bench")) failed = "the game page never showed";
  if (!failed) {
    Sleep(kPlayMs);
    if (!take(kGame, {&first})) failed = "the client's memory could not be read";
  }
  if (!failed && !first.PressBossKey(true)) failed = "the boss key did not hide the game";
  if (!failed) {
    Sleep(kHiddenMs);
    if (!take(kBossKey, {&first})) failed = "the client's memory could not be read";
  }
  // The game is brought back before the second account starts, because the last state is measured
  // with both games open.
  if (!failed && !first.PressBossKey(false)) failed = "the boss key did not bring the game back";
  // Leaves the two-account list empty, which MedianOf accepts.
  if (!failed && GetEnvironmentVariableW(L"VARNHOLT_MEMORY_CLIENT_ONLY", nullptr, 0)) return true;
  if (!failed && (!second.Start(exe, switches) || !second.WaitForLoginPage()))
    failed = "the second account's login page never showed";
  if (!failed && !second.SignInAndWaitForGame(L"bench2")) failed = "the second account's game never showed";
  if (!failed) {
    Sleep(kPlayMs);
    if (!take(kTwoAccounts, {&first, &second})) failed = "the clients' memory could not be read";
  }
  if (failed) std::fprintf(stderr, "%s\n", failed);
  return failed == nullptr;
}

// Sorts its own copy, so the caller's lists keep their run order. The whole breakdown of the
// median run is returned, so the parts of a printed row belong to one measurement and add up;
// medians taken per column might not.
MemoryBreakdown MedianOf(std::vector<MemoryBreakdown> v) {
  if (v.empty()) return MemoryBreakdown();
  std::sort(v.begin(), v.end(),
            [](const MemoryBreakdown& a, const MemoryBreakdown& b) { return a.Total().pssMb < b.Total().pssMb; });
  return v[v.size() / 2];
}

// The columns follow the order of the heading printed in wmain, so a change to one needs the same
// change in the other.
void PrintRow(const char* who, const MemoryBreakdown& b) {
  std::printf("  %-9s %7.1f %7.1f %7.1f (%d) %6.1f %7.1f %6.1f %5.1f | %7.1f   private %7.1f\n", who,
              b.client.pssMb, b.browser.pssMb, b.renderer.pssMb, b.renderers, b.gpu.pssMb, b.utility.pssMb,
              b.zygote.pssMb, b.other.pssMb, b.Total().pssMb, b.Total().privateMb);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Text that is not a number reads as 0 and is raised to one run. Switches are taken from the
  // second argument on, so a run count has to come before them.
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 1;
  std::vector<std::wstring> switches;
  // The switches are kept in two forms: a list for the browser, whose command quotes each one, and
  // one joined string for the client's command line.
  std::wstring args;
  for (int i = 2; i < argc; ++i) {
    switches.push_back(argv[i]);
    args += (args.empty() ? L"" : L" ") + std::wstring(argv[i]);
  }
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring exe(path);
  // The client is looked for two folders above the benchmark's own, whatever the current directory
  // is.
  exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"..\\..\\varnholt.exe";

  wchar_t earlierPath[MAX_PATH] = L"";
  const std::wstring earlier =
      GetEnvironmentVariableW(L"VARNHOLT_BENCH_EARLIER", earlierPath, MAX_PATH) ? earlierPath : L"";
  Runs all;
  for (int run = 1; run <= runs; ++run) {
    std::printf("run %d of %d: the browser's app windows, then the client\n", run, runs);
    std::fflush(stdout);
    const bool clientOnly = GetEnvironmentVariableW(L"VARNHOLT_MEMORY_CLIENT_ONLY", nullptr, 0) != 0;
    // A failure on any side ends the program without a table, so the medians always cover every
    // requested run.
    if ((!clientOnly && !MeasureBrowser(switches, &all)) || !MeasureClient(exe, args, all.client)) return 1;
    if (!earlier.empty() && !MeasureClient(earlier, args, all.earlier)) return 1;
  }
  std::printf("\nproportional set size in MB, median of %d run(s): client process, engine's browser process,\n"
              "renderers (how many), GPU, utilities, zygotes, other | total; private memory of the total\n",
              runs);
  for (int s = 0; s < kStates; ++s) {
    const MemoryBreakdown client = MedianOf(all.client[s]);
    // For the boss key row this is the game row's baseline again, so its ratio shows what hiding
    // saves against an open browser window.
    const MemoryBreakdown browser = MedianOf(all.browser[kBaselineOf[s]]);
    std::printf("%s\n", kStateNames[s]);
    PrintRow("client", client);
    if (!earlier.empty()) PrintRow("earlier", MedianOf(all.earlier[s]));
    PrintRow("browser", browser);
    const double base = browser.Total().pssMb, basePrivate = browser.Total().privateMb;
    // A ratio of -1.00 means there was no baseline to divide by, as when only the client is
    // measured.
    std::printf("  ratio     %.2f (private %.2f)", base > 0 ? client.Total().pssMb / base : -1.0,
                basePrivate > 0 ? client.Total().privateMb / basePrivate : -1.0);
    if (!earlier.empty()) {
      const MemoryBreakdown before = MedianOf(all.earlier[s]);
      std::printf("; earlier %.2f (private %.2f)", base > 0 ? before.Total().pssMb / base : -1.0,
                  basePrivate > 0 ? before.Total().privateMb / basePrivate : -1.0);
    }
    std::printf("\n");
  }
  const MemoryBreakdown one = MedianOf(all.client[kGame]), two = MedianOf(all.client[kTwoAccounts]);
  const MemoryBreakdown oneWindow = MedianOf(all.browser[kGame]), twoWindows = MedianOf(all.browser[kTwoAccounts]);
  // Subtracting the one-account median leaves the cost of the second. With 400 and 700 MB for the
  // client and 250 and 450 MB for the browser, it prints 300.0, 200.0 and 1.50; the ratio is -1.00
  // when the second window adds nothing.
  std::printf("the second account costs %.1f MB; a second window of the same page %.1f MB: %.2f\n",
              two.Total().pssMb - one.Total().pssMb, twoWindows.Total().pssMb - oneWindow.Total().pssMb,
              twoWindows.Total().pssMb > oneWindow.Total().pssMb
                  ? (two.Total().pssMb - one.Total().pssMb) / (twoWindows.Total().pssMb - oneWindow.Total().pssMb)
                  : -1.0);
  return 0;
}
