#include "app/RunningClientMark.h"

#include "AppBuildInfo.h"

// Not owned, only held open: a second client opens the same object, and the mark
// stays until the last client has ended. Failure is not examined: the client runs
// without the mark, and the installer still finds its windows.
RunningClientMark::RunningClientMark() : m_hMutex(CreateMutexW(nullptr, FALSE, Name())) {}

RunningClientMark::~RunningClientMark() {
  if (m_hMutex) CloseHandle(m_hMutex);
}

const wchar_t* RunningClientMark::Name() { return VARNHOLT_CLIENT_MUTEX_NAME; }
