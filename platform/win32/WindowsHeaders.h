#pragma once

// The one way into <windows.h> for this folder.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
// Wide APIs only: text crosses into Windows as UTF-16.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
