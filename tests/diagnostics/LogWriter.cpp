// A client's support log in a process of its own, for the test of two writers:
//   log_writer.exe <log path> <name> <lines> <size limit> <start event>
// once the named event is set, writes "writer <name> line <i>" for i from 0, as fast as
// it can, with no budget, each
// line on its own to the file (as a client's lines come, one now and one then) so that
// the two writers' lines and rotations meet.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "diagnostics/SupportLog.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) return 2;
  // Both writers begin together: one started late would find the other done.
  HANDLE start = OpenEventW(SYNCHRONIZE, FALSE, argv[5]);
  if (!start || WaitForSingleObject(start, 30000) != WAIT_OBJECT_0) return 4;
  CloseHandle(start);
  SupportLog log(argv[1], std::wcstoull(argv[4], nullptr, 10), {1000000, 1000000, 1000000000, 1000000000});
  const int lines = _wtoi(argv[3]);
  for (int i = 0; i < lines; ++i) {
    log.Write(L"writer " + std::wstring(argv[2]) + L" line " + std::to_wstring(i));
    if (!log.Flush()) return 3;
  }
  return 0;
}
