// A stand-in for the engine on Windows: reads NUL-ended commands on descriptor 3 and
// answers each on descriptor 4, as the engine does with --remote-debugging-pipe. Its
// answer says whether --remote-debugging-io-pipes named the same two handles. It ends
// when its input ends, or holds on after a "hold" command until it is killed.
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  HANDLE in = reinterpret_cast<HANDLE>(_get_osfhandle(3));
  HANDLE out = reinterpret_cast<HANDLE>(_get_osfhandle(4));
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return 3;
  std::string switchPipes;
  for (int i = 1; i < argc; ++i)
    if (strncmp(argv[i], "--remote-debugging-io-pipes=", 28) == 0) switchPipes = argv[i] + 28;
  char own[64];
  snprintf(own, sizeof(own), "%llu,%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(in)),
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(out)));
  const bool same = switchPipes == own;
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    pending.append(buffer, got);
    size_t end;
    while ((end = pending.find('\0')) != std::string::npos) {
      std::string message = pending.substr(0, end);
      pending.erase(0, end + 1);
      const char* id = strstr(message.c_str(), "\"id\":");
      int n = id ? atoi(id + 5) : 0;
      std::string answer = "{\"id\":" + std::to_string(n) + ",\"result\":{\"pipesNamed\":" +
                           (same ? "true" : "false") + "}}";
      answer.push_back('\0');
      DWORD wrote = 0;
      WriteFile(out, answer.data(), static_cast<DWORD>(answer.size()), &wrote, nullptr);
      if (message.find("\"hold\"") != std::string::npos) Sleep(INFINITE);
    }
  }
  return 0;
}
