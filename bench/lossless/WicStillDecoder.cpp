/*
 * Decodes the first frame of an image through a chain of WIC objects: a stream over the caller's
 * bytes, a decoder, a frame and a converter to 32-bit BGR. The factory is made once and shared by
 * later calls.
 */
#include "StillDecoders.h"

using Microsoft::WRL::ComPtr;

WicStillDecoder::WicStillDecoder() {
  // A failure here leaves m_factory null, which makes each Decode return false.
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_factory.GetAddressOf()));
}

bool WicStillDecoder::Decode(const std::vector<uint8_t>& bytes, int* width, int* height,
                             std::vector<uint8_t>& pixels) {
  if (!m_factory || bytes.empty() || bytes.size() > MAXDWORD) return false;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> source;
  ComPtr<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  // Each step needs the object made before it, so the first failure ends the chain. The stream
  // reads the caller's memory without copying it.
  if (FAILED(m_factory->CreateStream(stream.GetAddressOf())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) ||
      FAILED(m_factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.GetAddressOf())) ||
      FAILED(decoder->GetFrame(0, source.GetAddressOf())) || FAILED(source->GetSize(&w, &h)) ||
      FAILED(m_factory->CreateFormatConverter(converter.GetAddressOf())) ||
      FAILED(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                   0.0, WICBitmapPaletteTypeCustom)))
    return false;
  pixels.resize(static_cast<size_t>(w) * h * 4);
  // The null rectangle asks for the whole image; rows are packed, so a width of 100 gives a
  // 400-byte stride.
  if (FAILED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size()), pixels.data()))) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
