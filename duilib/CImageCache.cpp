#include "duilib/CImageCache.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <map>
#include <mutex>
#include <string>

namespace DuiLib {

namespace {

using Microsoft::WRL::ComPtr;

struct TEntry {
  CImageCache::TImage image;
  bool bLoaded = false;
  CDuiString sError;
};

struct TCache {
  std::mutex mutex;
  std::map<std::wstring, TEntry> entries;
  ~TCache() {
    for (auto& item : entries) {
      if (item.second.image.hBitmap) ::DeleteObject(item.second.image.hBitmap);
    }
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
    if (SUCCEEDED(m_hr)) ::CoUninitialize();
  }
  CComScope(const CComScope&) = delete;
  CComScope& operator=(const CComScope&) = delete;

 private:
  HRESULT m_hr;
};

bool Decode(LPCTSTR pstrPath, CImageCache::TImage& image, CDuiString& sError) {
  if (::GetFileAttributesW(pstrPath) == INVALID_FILE_ATTRIBUTES) {
    sError = L"no such file";
    return false;
  }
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
  if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
  ComPtr<IWICBitmapSource> converted;
  if (SUCCEEDED(hr)) hr = ::WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &converted);
  UINT cx = 0, cy = 0;
  if (SUCCEEDED(hr)) hr = converted->GetSize(&cx, &cy);
  if (FAILED(hr)) {
    sError = HResultText(L"not a readable image", hr);
    return false;
  }
  if (cx == 0 || cy == 0 || cx > 16384 || cy > 16384) {
    sError = L"image size out of range";
    return false;
  }
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = static_cast<LONG>(cx);
  bmi.bmiHeader.biHeight = -static_cast<LONG>(cy);  // top-down, as WIC copies rows
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* pBits = nullptr;
  HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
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

}  // namespace

const CImageCache::TImage* CImageCache::Load(LPCTSTR pstrPath, CDuiString* pError) {
  if (!pstrPath || !*pstrPath) {
    if (pError) *pError = L"no file name";
    return nullptr;
  }
  TCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  std::wstring key = Key(pstrPath);
  auto it = cache.entries.find(key);
  if (it == cache.entries.end()) {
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

void CImageCache::Clear() {
  TCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  for (auto& item : cache.entries) {
    if (item.second.image.hBitmap) ::DeleteObject(item.second.image.hBitmap);
  }
  cache.entries.clear();
}

}  // namespace DuiLib
