#include "cef/runtime/window/DroppedFiles.h"

DroppedFiles DroppedFiles::Read(HDROP drop) {
  DroppedFiles files;
  if (!drop) return files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count && i < kMaxFiles; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0 || length > kMaxPathChars) continue;
    std::wstring path(length + 1, L'\0');
    if (DragQueryFileW(drop, i, &path[0], length + 1) != length) continue;
    path.resize(length);
    // Only what is there: a handle posted from another process (where it means nothing)
    // reads as whatever this process holds at that place.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    files.paths.push_back(std::move(path));
  }
  if (!files.paths.empty()) DragQueryPoint(drop, &files.point);
  return files;
}
