/*
 * Packs pixels into 24-bit BGR rows and compresses them to JPEG in memory through WIC. Base64Of
 * asks a callback for each pixel, while Encode takes BGRX bytes; both finish in EncodeRows, which
 * returns an empty vector when a checked step fails. GameLikeFrame draws its picture with GDI into
 * a MemoryBitmap and hands back unpadded BGRX rows, the layout that Encode reads.
 */
#include "tests/support/JpegMaker.h"

#include <objbase.h>
#include <wincodec.h>
#include <wincrypt.h>
#include <wrl/client.h>

#include <cwchar>

#include "tests/support/MemoryBitmap.h"

using Microsoft::WRL::ComPtr;

namespace {

// Encodes rows of the given WIC format; options are (name, value) pairs for the encoder.
std::vector<uint8_t> EncodeRows(int width, int height, const WICPixelFormatGUID& format,
                                UINT stride, const std::vector<uint8_t>& rows, float quality,
                                bool fullChroma) {
  // S_FALSE (COM already initialised on this thread) is a success too and needs its own
  // CoUninitialize. A thread already in a single-threaded apartment gets a failure code here,
  // which must not be balanced.
  HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::vector<uint8_t> out;
  {
    // The inner block releases these pointers before CoUninitialize runs below.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(factory.GetAddressOf()))) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf())) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.GetAddressOf())) &&
        SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(frame.GetAddressOf(), options.GetAddressOf()))) {
      PROPBAG2 names[2] = {};
      VARIANT values[2];
      names[0].pstrName = const_cast<LPOLESTR>(L"ImageQuality");
      VariantInit(&values[0]);
      values[0].vt = VT_R4;
      values[0].fltVal = quality;
      names[1].pstrName = const_cast<LPOLESTR>(L"JpegYCrCbSubsampling");
      VariantInit(&values[1]);
      values[1].vt = VT_UI1;
      // 4:4:4 keeps the colour of each pixel; 4:2:0 stores one colour sample for each 2 x 2 block.
      values[1].bVal = fullChroma ? WICJpegYCrCbSubsampling444 : WICJpegYCrCbSubsampling420;
      // Encoders without the second option still take the first.
      if (FAILED(options->Write(2, names, values))) options->Write(1, names, values);
      // Initialize reads the property bag, so the options have to be written before it.
      frame->Initialize(options.Get());
      frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
      // SetPixelFormat takes an in/out pointer and may write another format there, hence a local
      // copy of the const argument.
      WICPixelFormatGUID given = format;
      frame->SetPixelFormat(&given);
      HGLOBAL memory = nullptr;
      STATSTG stat = {};
      if (SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()),
                                       const_cast<BYTE*>(rows.data()))) &&
          SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
          SUCCEEDED(GetHGlobalFromStream(stream.Get(), &memory)) &&
          SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
        // The stream's size comes from Stat, since the memory block behind it can be larger than
        // what was written. The stream owns that block, so the bytes are copied out while it is
        // still alive.
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(memory));
        out.assign(bytes, bytes + stat.cbSize.QuadPart);
        GlobalUnlock(memory);
      }
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
}

}  // namespace

std::string JpegMaker::Base64Of(int width, int height, const PixelSource& pixels) {
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, (15 + 3) & ~3 = 16.
  UINT stride = static_cast<UINT>((width * 3 + 3) & ~3);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = pixels(x, y);
      uint8_t* p = &rows[static_cast<size_t>(y) * stride + x * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return ToBase64(EncodeRows(width, height, GUID_WICPixelFormat24bppBGR, stride, rows, 1.0f, true));
}

std::vector<uint8_t> JpegMaker::Encode(int width, int height, const std::vector<uint8_t>& bgrx,
                                       float quality) {
  // Wine's encoder takes 24-bit rows only (32-bit ones come out scrambled).
  UINT stride = static_cast<UINT>((width * 3 + 3) & ~3);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
  // The source has no row padding (width * 4 bytes a row); its fourth byte is dropped.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        rows[static_cast<size_t>(y) * stride + x * 3 + c] = bgrx[(static_cast<size_t>(y) * width + x) * 4 + c];
  return EncodeRows(width, height, GUID_WICPixelFormat24bppBGR, stride, rows, quality, false);
}

std::string JpegMaker::ToBase64(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return std::string();
  DWORD chars = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  // With no buffer this call gives the size needed, terminating null included; the second call
  // sets chars to the length without it, and the resize drops the spare character. Three bytes ask
  // for 5 and end as 4.
  CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, nullptr, &chars);
  std::string out(chars, '\0');
  CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, &out[0], &chars);
  out.resize(chars);
  return out;
}

std::vector<uint8_t> JpegMaker::GameLikeFrame(int index, int width, int height, int grain) {
  MemoryBitmap canvas(width, height);
  if (!canvas.Ok()) return {};
  const HDC dc = canvas.Dc();
  uint8_t* p = canvas.Bits();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* px = p + (static_cast<size_t>(y) * width + x) * 4;
      // Blue wraps every 256 pixels and slides 4 pixels left per frame; green grows from 0 at the
      // top row; red stays within 96..175.
      px[0] = static_cast<uint8_t>((x + index * 4) & 0xFF);
      px[1] = static_cast<uint8_t>((y * 255) / height);
      px[2] = static_cast<uint8_t>(96 + ((x + y + index * 3) % 160) / 2);
    }
  SetBkMode(dc, TRANSPARENT);
  for (int line = 0; line < 40; ++line) {
    wchar_t text[128];
    swprintf(text, 128, L"Frame %d, line %d: the stars fall and the score climbs", index, line);
    SetTextColor(dc, RGB(255 - line * 5, 255, line * 6));
    TextOutW(dc, 20 + (index * 7 + line * 13) % 400, line * 21, text, static_cast<int>(wcslen(text)));
  }
  HBRUSH brush = CreateSolidBrush(RGB(240, 200, 30));
  RECT star = {100 + index * 20, 500, 180 + index * 20, 580};
  FillRect(dc, &star, brush);
  DeleteObject(brush);
  // GDI may still hold batched drawing, which must reach the bitmap before its bytes are touched
  // directly.
  GdiFlush();
  if (grain > 0) {
    // Seeding from the index gives each frame its own grain, the same on every run.
    uint32_t seed = 12345u + static_cast<uint32_t>(index);
    for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; ++i) {
      if (i % 4 == 3) continue;
      seed = seed * 1664525u + 1013904223u;
      // The top byte is used because the low bits of such a generator repeat quickly. With grain
      // 16 the remainder is 0..32, so the change is -16..16; 250 + 16 is then clamped to 255
      // instead of wrapping to 10.
      int v = p[i] + static_cast<int>((seed >> 24) % static_cast<uint32_t>(2 * grain + 1)) - grain;
      p[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
  return std::vector<uint8_t>(p, p + static_cast<size_t>(width) * height * 4);
}
