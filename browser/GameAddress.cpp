/*
 * Searches the whole address for either marker; "client=25" matches too, an empty address does
 * not.
 */
#include "browser/GameAddress.h"

namespace {

const wchar_t kGameMarkerClient2[] = L"client=2";
const wchar_t kGameMarkerClient3[] = L"client=3";

}  // namespace

bool IsGameAddress(const std::wstring& url) {
  return url.find(kGameMarkerClient2) != std::wstring::npos ||
         url.find(kGameMarkerClient3) != std::wstring::npos;
}
