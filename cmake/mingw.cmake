# Cross-compiles the Windows program with MinGW-w64's posix-thread compilers
# (the win32-thread ones lack std::mutex, which GoogleTest needs). The two
# targets differ only by the triplet, which the preset sets:
# DUVIRADI_MINGW_PROCESSOR is i686 (32-bit) or x86_64 (64-bit).
# Configuring without the compilers would cache empty flags and build every
# later run unoptimised: stop here instead.
if(NOT DUVIRADI_MINGW_PROCESSOR)
  message(FATAL_ERROR "DUVIRADI_MINGW_PROCESSOR is not set: configure with a mingw-* preset")
endif()
# try_compile projects read this file again and need the setting too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DUVIRADI_MINGW_PROCESSOR)
set(triplet ${DUVIRADI_MINGW_PROCESSOR}-w64-mingw32)
find_program(DUVIRADI_MINGW_CXX ${triplet}-g++-posix)
if(NOT DUVIRADI_MINGW_CXX)
  message(FATAL_ERROR "${triplet}-g++-posix not found: run scripts/bootstrap first")
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${DUVIRADI_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests run under Wine, and only inside scripts/wine-session.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
