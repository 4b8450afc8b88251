/*
 * Fills a row buffer from the pixel callback, then compresses it to PNG in a memory stream through
 * WIC and copies the stream out. The WIC calls form one chain of conditions, so the first failure
 * skips the rest and the result is empty.
 */
#include "tests/support/PngMaker.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

std::vector<uint8_t> PngMaker::Encode(int width, int height, const PixelSource& pixels, bool withAlpha) {
  const int channels = withAlpha ? 4 : 3;
  // Rows are padded to 4 bytes: at width 5, 15 bytes become 16 without alpha, while 20 stay 20
  // with it.
  const UINT stride = static_cast<UINT>((width * channels + 3) & ~3);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixels(x, y);
      uint8_t* p = &rows[static_cast<size_t>(y) * stride + x * channels];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
      if (withAlpha) p[3] = 255;
    }
  // Each successful call, S_FALSE included, is paired with CoUninitialize at the end, after the
  // block below has released its COM pointers.
  HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::vector<uint8_t> out;
  {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    // Not const, because SetPixelFormat may write back the format it chose.
    WICPixelFormatGUID format = withAlpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(factory.GetAddressOf()))) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf())) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.GetAddressOf())) &&
        SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(frame.GetAddressOf(), options.GetAddressOf())) &&
        SUCCEEDED(frame->Initialize(options.Get())) &&
        SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) &&
        SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()),
                                     rows.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
        SUCCEEDED(GetHGlobalFromStream(stream.Get(), &memory)) && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
      // The block can be larger than the image, so Stat's size sets how much is copied.
      const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(memory));
      out.assign(bytes, bytes + stat.cbSize.QuadPart);
      GlobalUnlock(memory);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
}
