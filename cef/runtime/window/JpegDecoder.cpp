#include "cef/runtime/window/JpegDecoder.h"

#include <wincrypt.h>

using Microsoft::WRL::ComPtr;

JpegDecoder::JpegDecoder() {
  // Failure leaves the decoder not ready; every frame then fails to decode.
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                   IID_PPV_ARGS(m_factory.GetAddressOf()));
}

bool JpegDecoder::Decode(const std::vector<uint8_t>& jpeg, DecodedFrame& frame) {
  if (!m_factory || jpeg.empty() || jpeg.size() > MAXDWORD) return false;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> source;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(m_factory->CreateStream(stream.GetAddressOf())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()),
                                          static_cast<DWORD>(jpeg.size()))) ||
      FAILED(m_factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr,
                                      decoder.GetAddressOf())) ||
      FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, source.GetAddressOf())))
    return false;
  UINT width = 0, height = 0;
  if (FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0 ||
      width > static_cast<UINT>(kMaxSide) || height > static_cast<UINT>(kMaxSide))
    return false;
  if (FAILED(m_factory->CreateFormatConverter(converter.GetAddressOf())) ||
      FAILED(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return false;
  UINT stride = width * 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
  if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()),
                                   pixels.data())))
    return false;
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  frame.pixels.swap(pixels);
  return true;
}

bool JpegDecoder::DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
  if (text.empty() || text.size() > MAXDWORD) return false;
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            nullptr, &size, nullptr, nullptr) ||
      size == 0)
    return false;
  bytes.resize(size);
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            bytes.data(), &size, nullptr, nullptr))
    return false;
  bytes.resize(size);
  return true;
}
