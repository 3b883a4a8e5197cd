/*
 * Turns PNG bytes in memory into a Picture through a chain of WIC objects: stream, decoder, first
 * frame, format converter. Each object reads from the one before it, and the pixels are produced
 * when CopyPixels pulls them through the chain. Check turns a failed step into a Win32Error that
 * carries the step's name.
 */
#include "platform/win32/PictureDecoder.h"

#include <wincodec.h>
#include <wrl/client.h>

#include "platform/win32/Win32Error.h"

namespace duviradi::win32 {
namespace {

void Check(HRESULT result, const char* call) {
  if (FAILED(result)) throw Win32Error(call, result);
}

}  // namespace

Picture DecodePng(IWICImagingFactory& factory, const std::string& bytes) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IWICStream> stream;
  Check(factory.CreateStream(&stream), "CreateStream");
  // The stream reads the caller's buffer in place, so `bytes` must outlive it; here both last
  // until the return.
  Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                     static_cast<DWORD>(bytes.size())),
        "InitializeFromMemory");
  ComPtr<IWICBitmapDecoder> decoder;
  Check(
      factory.CreateDecoderFromStream(stream.Get(), &GUID_ContainerFormatPng, WICDecodeMetadataCacheOnDemand, &decoder),
      "CreateDecoderFromStream");
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, &frame), "GetFrame");
  ComPtr<IWICFormatConverter> converter;
  Check(factory.CreateFormatConverter(&converter), "CreateFormatConverter");
  Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom),
        "FormatConverter::Initialize");
  UINT width = 0;
  UINT height = 0;
  Check(converter->GetSize(&width, &height), "GetSize");
  // Keeps the sizes below within 32 bits: 16384 x 16384 pixels of 4 bytes make 1,073,741,824
  // bytes.
  if (width > 16384 || height > 16384) throw Win32Error("GetSize", WINCODEC_ERR_IMAGESIZEOUTOFRANGE);
  Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  // Rows follow each other without padding: a picture 3 pixels wide has a stride of 12 bytes.
  Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                              reinterpret_cast<BYTE*>(picture.pixels.data())),
        "CopyPixels");
  return picture;
}

}  // namespace duviradi::win32
