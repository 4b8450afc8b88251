/*
 * Decodes the first frame of an in-memory JPEG by chaining WIC objects: stream, decoder, frame,
 * then a converter to 32-bit BGR. The constructor makes the factory they come from, and the chain
 * is rebuilt for each call.
 */
#include "WicJpegDecoder.h"

using Microsoft::WRL::ComPtr;

WicJpegDecoder::WicJpegDecoder() {
  // A failure here leaves m_factory null, which Decode reports as false.
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                   IID_PPV_ARGS(m_factory.GetAddressOf()));
}

bool WicJpegDecoder::Decode(const std::vector<uint8_t>& jpeg, int* width, int* height,
                            std::vector<uint8_t>& pixels) {
  // The stream takes its length as a DWORD, so a larger size would be cut by the cast below.
  if (!m_factory || jpeg.empty() || jpeg.size() > MAXDWORD) return false;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> source;
  ComPtr<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  if (FAILED(m_factory->CreateStream(stream.GetAddressOf())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()))) ||
      FAILED(m_factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.GetAddressOf())) ||
      FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, source.GetAddressOf())) || FAILED(source->GetSize(&w, &h)) ||
      FAILED(m_factory->CreateFormatConverter(converter.GetAddressOf())) ||
      FAILED(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom)))
    return false;
  // Rows are packed at w * 4 bytes: 1437 x 866 needs 4,977,768.
  pixels.resize(static_cast<size_t>(w) * h * 4);
  if (FAILED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size()), pixels.data())))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  // The size is written only on success, though pixels may already have been resized when the copy
  // fails.
  return true;
}
