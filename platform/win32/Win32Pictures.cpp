/*
 * Decodes PNG bytes through a WIC factory, reaching COM by function pointers from a library loaded
 * on demand. DecodePicture gets that library from Ole32, whose first successful load also tries to
 * start COM. The destructor ends COM only if that start succeeded, so the object should be
 * destroyed on the thread that first decoded.
 */
#include "platform/win32/Win32Pictures.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "platform/win32/LibrarySearch.h"
#include "platform/win32/PictureDecoder.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Error.h"

namespace duviradi::win32 {
namespace {

using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFunction = void(WINAPI*)();
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);

}  // namespace

Win32Pictures::~Win32Pictures() {
  // This body runs before the members are destroyed, so the library is still loaded for the call.
  if (com_initialized_) ProcAddress<CoUninitializeFunction>(Ole32().Get(), "CoUninitialize")();
}

const UniqueLibrary& Win32Pictures::Ole32() {
  return ole32_.Get([this] {
    // A known system library: Windows loads it from the system folder only.
    UniqueLibrary ole32(LoadLibraryW(L"ole32.dll"));
    if (!ole32) throw Win32Error("LoadLibraryW(ole32.dll)", GetLastError());
    // Without COM started, creating WIC's factory fails and says so.
    const auto initialize = ProcAddress<CoInitializeExFunction>(ole32.Get(), "CoInitializeEx");
    // S_FALSE, COM already started on this thread, also passes SUCCEEDED and needs its own
    // CoUninitialize.
    com_initialized_ = initialize != nullptr && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
    return ole32;
  });
}

std::optional<Picture> Win32Pictures::DecodePicture(const std::string& extension, const std::string& bytes) {
  // The match is exact, so "png" is turned down too, before COM is touched.
  if (extension != "PNG") return std::nullopt;
  const auto create_instance = ProcAddress<CoCreateInstanceFunction>(Ole32().Get(), "CoCreateInstance");
  if (create_instance == nullptr) throw Win32Error("GetProcAddress(CoCreateInstance)", ERROR_PROC_NOT_FOUND);
  Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
  const HRESULT created =
      create_instance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  if (FAILED(created)) throw Win32Error("CoCreateInstance(WICImagingFactory)", created);
  return DecodePng(*factory.Get(), bytes);
}

}  // namespace duviradi::win32
