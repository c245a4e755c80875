# Cross-builds for Windows x86-64 with Debian's MinGW-w64 compilers, the
# posix-threads flavour (std::thread needs it). The Qt and GoogleTest built
# for Windows by scripts/windows/toolchain.sh live in VARNEL_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects read this file again; hand the prefix on to them.
if(NOT VARNEL_WINDOWS_PREFIX AND DEFINED ENV{VARNEL_WINDOWS_PREFIX})
  set(VARNEL_WINDOWS_PREFIX "$ENV{VARNEL_WINDOWS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNEL_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(VARNEL_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VARNEL_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${VARNEL_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
