/*
 * Loads images through WIC and serves them from one process-wide cache guarded by a mutex. Load
 * returns a file's own bitmap; LoadFor first picks the version suited to the scale, then has it
 * resampled to the drawn size if that differs. Files and resized copies live in separate maps, and
 * only the copies are limited in number. The cache owns the bitmaps, so callers must not delete
 * the handles they receive.
 */
#include "duilib/CImageCache.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "duilib/CImageResampler.h"
#include "duilib/CRenderEngine.h"

namespace DuiLib {

namespace {

using Microsoft::WRL::ComPtr;

// With bLoaded false the entry is a remembered failure: image is empty and sError holds the reason
// to report again.
struct TEntry {
  CImageCache::TImage image;
  bool bLoaded = false;
  CDuiString sError;
};

// Pointers into these maps are handed out; std::map nodes stay put when others are inserted or
// erased, so a pointer lasts until its own entry goes. Each key in resized has one place in
// resizedOrder, and both must change together.
struct TCache {
  std::mutex mutex;
  std::map<std::wstring, TEntry> entries;
  // Resized copies by source key and size, and the order they were made in.
  std::map<std::wstring, CImageCache::TImage> resized;
  std::deque<std::wstring> resizedOrder;
  ~TCache() {
    for (auto& item : entries) {
      if (item.second.image.hBitmap) ::DeleteObject(item.second.image.hBitmap);
    }
    for (auto& item : resized) ::DeleteObject(item.second.hBitmap);
  }
};

TCache& Cache() {
  static TCache cache;
  return cache;
}

std::wstring Key(LPCTSTR pstrPath) {
  std::wstring key(pstrPath);
  // File names are case-insensitive on Windows: one entry per file.
  if (!key.empty()) ::CharLowerBuffW(&key[0], static_cast<DWORD>(key.size()));
  return key;
}

CDuiString HResultText(LPCTSTR pstrWhat, HRESULT hr) {
  wchar_t buf[32];
  swprintf(buf, 32, L" (0x%08lX)", static_cast<unsigned long>(hr));
  return CDuiString(pstrWhat) + buf;
}

// Keeps COM initialised on this thread for the decoding, whatever the caller did.
class CComScope {
 public:
  CComScope() : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~CComScope() {
    // S_FALSE, for a thread already initialised in this mode, also counts as success and must be
    // balanced. A thread set up in another mode makes the call fail, which leaves nothing to undo.
    if (SUCCEEDED(m_hr)) ::CoUninitialize();
  }
  CComScope(const CComScope&) = delete;
  CComScope& operator=(const CComScope&) = delete;

 private:
  HRESULT m_hr;
};

// Fills image only on success, and the new bitmap then belongs to the caller. The WIC steps are
// chained on hr, so the first failure skips the rest and its code ends up in sError.
bool Decode(LPCTSTR pstrPath, CImageCache::TImage& image, CDuiString& sError) {
  if (::GetFileAttributesW(pstrPath) == INVALID_FILE_ATTRIBUTES) {
    sError = L"no such file";
    return false;
  }
  // Declared before the ComPtrs so that it is destroyed after them: the interfaces must be
  // released while COM is still initialised.
  CComScope com;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory));
  if (FAILED(hr)) {
    sError = HResultText(L"no image decoder", hr);
    return false;
  }
  ComPtr<IWICBitmapDecoder> decoder;
  hr = factory->CreateDecoderFromFilename(pstrPath, nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, &decoder);
  ComPtr<IWICBitmapFrameDecode> frame;
  // Only the first frame is used, so an animated image shows as a still.
  if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
  ComPtr<IWICBitmapSource> converted;
  if (SUCCEEDED(hr)) hr = ::WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &converted);
  UINT cx = 0, cy = 0;
  if (SUCCEEDED(hr)) hr = converted->GetSize(&cx, &cy);
  if (FAILED(hr)) {
    sError = HResultText(L"not a readable image", hr);
    return false;
  }
  // The limit also keeps the byte count for CopyPixels within a UINT: 16384 * 4 * 16384 is 2^30.
  if (cx == 0 || cy == 0 || cx > 16384 || cy > 16384) {
    sError = L"image size out of range";
    return false;
  }
  void* pBits = nullptr;
  // Top-down, as WIC copies rows.
  HBITMAP hBitmap = CRenderEngine::CreateBitmap32(nullptr, static_cast<int>(cx), static_cast<int>(cy), &pBits);
  if (!hBitmap) {
    sError = L"out of memory for the bitmap";
    return false;
  }
  const UINT stride = cx * 4;
  hr = converted->CopyPixels(nullptr, stride, stride * cy, static_cast<BYTE*>(pBits));
  if (FAILED(hr)) {
    ::DeleteObject(hBitmap);
    sError = HResultText(L"decoding failed", hr);
    return false;
  }
  image.hBitmap = hBitmap;
  image.nWidth = static_cast<int>(cx);
  image.nHeight = static_cast<int>(cy);
  return true;
}

// The cache's lock held.
const CImageCache::TImage* LoadLocked(TCache& cache, LPCTSTR pstrPath, CDuiString* pError) {
  if (!pstrPath || !*pstrPath) {
    if (pError) *pError = L"no file name";
    return nullptr;
  }
  std::wstring key = Key(pstrPath);
  auto it = cache.entries.find(key);
  if (it == cache.entries.end()) {
    // The result is stored whether decoding worked or not, so a file that appears or changes later
    // is noticed only after Clear.
    TEntry entry;
    entry.bLoaded = Decode(pstrPath, entry.image, entry.sError);
    it = cache.entries.emplace(key, entry).first;
  }
  if (!it->second.bLoaded) {
    if (pError) *pError = it->second.sError;
    return nullptr;
  }
  return &it->second.image;
}

const uint32_t* BitsOf(const CImageCache::TImage& image) {
  DIBSECTION dib = {};
  // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section; for another kind
  // the size differs and there are no bits to read.
  if (::GetObjectW(image.hBitmap, sizeof(dib), &dib) != sizeof(dib)) return nullptr;
  return static_cast<const uint32_t*>(dib.dsBm.bmBits);
}

// A copy of image at size, made once and kept among the last kMaxResized.
const CImageCache::TImage* ResizedLocked(TCache& cache, const std::wstring& sourceKey,
                                         const CImageCache::TImage& image, SIZE size) {
  // A Windows file name cannot contain "|", so a key such as "close.png|30x20" cannot clash with
  // another path.
  const std::wstring key = sourceKey + L"|" + std::to_wstring(size.cx) + L"x" + std::to_wstring(size.cy);
  auto it = cache.resized.find(key);
  if (it != cache.resized.end()) return &it->second;
  const uint32_t* pSource = BitsOf(image);
  // Falls back to the unresized image, so callers must read nWidth and nHeight instead of assuming
  // the size they asked for.
  if (!pSource || size.cx > 16384 || size.cy > 16384) return &image;
  void* pBits = nullptr;
  HBITMAP hBitmap = CRenderEngine::CreateBitmap32(nullptr, size.cx, size.cy, &pBits);
  // Without memory for the copy the image is drawn stretched instead.
  if (!hBitmap) return &image;
  CImageResampler::Resample(pSource, image.nWidth, image.nHeight, static_cast<uint32_t*>(pBits), size.cx, size.cy);
  // Makes room before inserting: with 64 copies held, the 65th frees the one made first. Finding a
  // copy again does not renew its place in the order.
  if (cache.resizedOrder.size() >= CImageCache::kMaxResized) {
    auto oldest = cache.resized.find(cache.resizedOrder.front());
    if (oldest != cache.resized.end()) {
      ::DeleteObject(oldest->second.hBitmap);
      cache.resized.erase(oldest);
    }
    cache.resizedOrder.pop_front();
  }
  CImageCache::TImage copy;
  copy.hBitmap = hBitmap;
  copy.nWidth = size.cx;
  copy.nHeight = size.cy;
  cache.resizedOrder.push_back(key);
  return &cache.resized.emplace(key, copy).first->second;
}

}  // namespace

const CImageCache::TImage* CImageCache::Load(LPCTSTR pstrPath, CDuiString* pError) {
  TCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return LoadLocked(cache, pstrPath, pError);
}

CDuiString CImageCache::VersionName(LPCTSTR pstrPath, int percent) {
  std::wstring path = pstrPath ? pstrPath : L"";
  const size_t slash = path.find_last_of(L"\\/");
  size_t dot = path.find_last_of(L'.');
  // A dot before the last slash belongs to a folder name. For "C:\a.b\close" the suffix therefore
  // goes at the end, giving "C:\a.b\close@150".
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) dot = path.size();
  path.insert(dot, L"@" + std::to_wstring(percent));
  return CDuiString(path.c_str());
}

const CImageCache::TImage* CImageCache::LoadFor(LPCTSTR pstrPath, double scale, SIZE drawn) {
  TCache& cache = Cache();
  // Held for the whole search, which is why the helpers are the Locked ones: std::mutex is not
  // recursive, and calling Load from here would lock it twice.
  std::lock_guard<std::mutex> lock(cache.mutex);
  const TImage* pImage = LoadLocked(cache, pstrPath, nullptr);
  if (!pImage) return nullptr;
  std::wstring sourceKey = Key(pstrPath);
  // A scale a hair above a version's (144 / 96 computed) still takes that version.
  constexpr double kSlack = 1e-6;
  if (scale > 1.0 + kSlack) {
    const TImage* pLargest = nullptr;
    std::wstring largestKey;
    // Relies on kVersionPercents rising. At scale 1.4 with versions 125 and 200 present, 125 is
    // noted but too small, 150 and 175 are missing, and 200 ends the search. With 125 alone, 125
    // remains the choice.
    for (int percent : kVersionPercents) {
      const CDuiString sVersion = VersionName(pstrPath, percent);
      const TImage* pVersion = LoadLocked(cache, sVersion, nullptr);
      if (!pVersion) continue;
      pLargest = pVersion;
      largestKey = Key(sVersion);
      if (percent / 100.0 + kSlack >= scale) break;
    }
    if (pLargest) {
      pImage = pLargest;
      // The key must follow the chosen version, or copies resampled from different versions would
      // share one entry.
      sourceKey = largestKey;
    }
  }
  // An empty drawn size asks for no resampling and returns the chosen image as decoded.
  if (drawn.cx <= 0 || drawn.cy <= 0 || (drawn.cx == pImage->nWidth && drawn.cy == pImage->nHeight)) return pImage;
  return ResizedLocked(cache, sourceKey, *pImage, drawn);
}

void CImageCache::Clear() {
  TCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // TImage does not free its handle, so the bitmaps are deleted before the maps are emptied.
  for (auto& item : cache.entries) {
    if (item.second.image.hBitmap) ::DeleteObject(item.second.image.hBitmap);
  }
  cache.entries.clear();
  for (auto& item : cache.resized) ::DeleteObject(item.second.hBitmap);
  cache.resized.clear();
  cache.resizedOrder.clear();
}

}  // namespace DuiLib
