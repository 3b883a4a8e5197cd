// Reference: bare-gui plus decoding the same embedded picture with WIC and
// showing it in a top-most layered popup, given its picture as it shows, as
// the launcher's splash is, before the start. Built a
// second time as bare-launch (BARE_SHELL_QUERY): then it also asks the shell
// for the local application-data folder, as the launcher must, after the
// picture is shown.
#include <objbase.h>
#include <wincodec.h>

#include <string_view>
#include <vector>

#include "bench/BareCommon.h"

namespace duviradi {
std::string_view SplashLogoPng();
}

namespace {

// Set by DecodePicture and read by PutPicture and wmain, so decoding must come first.
HBITMAP g_picture = nullptr;
int g_width = 0;
int g_height = 0;

// Hands the window its whole content at once. ULW_OPAQUE ignores the picture's alpha, so no blend
// function is passed.
void PutPicture(HWND window, POINT position) {
  const HDC source = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(source, g_picture);
  SIZE size{g_width, g_height};
  POINT origin{0, 0};
  UpdateLayeredWindow(window, nullptr, &position, &size, source, &origin, 0, nullptr, ULW_OPAQUE);
  // Takes the picture out of the device context before that is deleted.
  SelectObject(source, previous);
  DeleteDC(source);
}

void DecodePicture() {
  const std::string_view png = duviradi::SplashLogoPng();
  IWICImagingFactory* factory = nullptr;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  IWICStream* stream = nullptr;
  factory->CreateStream(&stream);
  // The stream reads the embedded bytes in place, without a copy, so they must outlast it. The
  // const_cast only satisfies the signature.
  stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())), static_cast<DWORD>(png.size()));
  IWICBitmapDecoder* decoder = nullptr;
  factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
  IWICBitmapFrameDecode* frame = nullptr;
  decoder->GetFrame(0, &frame);
  IWICFormatConverter* converter = nullptr;
  factory->CreateFormatConverter(&converter);
  // Four bytes a pixel in blue, green, red, alpha order, which is the layout of the 32-bit bitmap
  // created below.
  converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                        WICBitmapPaletteTypeCustom);
  UINT width = 0;
  UINT height = 0;
  converter->GetSize(&width, &height);
  g_width = static_cast<int>(width);
  g_height = static_cast<int>(height);
  BITMAPINFO info{};
  // The negative height makes the top row come first, as WIC delivers it; a positive one would
  // turn the picture upside down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), g_width, -g_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  g_picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Pulls the pixels through converter, frame and decoder, so none of them may be released
  // earlier. At 100 by 50 pixels a row takes 400 bytes and the buffer 20,000.
  converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits));
  converter->Release();
  frame->Release();
  decoder->Release();
  stream->Release();
  factory->Release();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  // COM must be ready before DecodePicture creates the WIC factory.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HWND owner = CreateHiddenWindow();
  DecodePicture();
  WNDCLASSEXW popup_class{};
  popup_class.cbSize = sizeof popup_class;
  popup_class.lpfnWndProc = &DefWindowProcW;
  popup_class.hInstance = GetModuleHandleW(nullptr);
  popup_class.lpszClassName = L"BareSplashPopup";
  RegisterClassExW(&popup_class);
  // Centres the picture on the primary screen: 500 pixels on a width of 1920 start at 710. It
  // needs the decoded size.
  const POINT place{(GetSystemMetrics(SM_CXSCREEN) - g_width) / 2, (GetSystemMetrics(SM_CYSCREEN) - g_height) / 2};
  const HWND popup =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED, L"BareSplashPopup", L"", WS_POPUP, place.x,
                      place.y, g_width, g_height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  // A layered window shows nothing until it is given content, so the picture appears only with
  // PutPicture.
  SetWindowPos(popup, HWND_TOPMOST, place.x, place.y, g_width, g_height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  PutPicture(popup, place);
  SetForegroundWindow(popup);
  // Empties the message queue without waiting, because nothing is dispatched once SpawnAndWait
  // blocks.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
#ifdef BARE_SHELL_QUERY
  AskTheShellForLocalAppData();
#endif
  // The popup stays up until the started program ends. The status tells only whether the start
  // worked (0) or failed (1), not the program's own exit code.
  const int status = SpawnAndWait(argv[1]);
  DestroyWindow(popup);
  DestroyWindow(owner);
  return status;
}
