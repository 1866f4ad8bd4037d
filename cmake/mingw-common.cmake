# The thread model of the mingw-w64 compilers: posix (winpthreads: std::thread and friends, which
# the tests use) or win32 (no winpthreads linked in: the program that ships is single-threaded).
if(NOT BSM_THREAD_MODEL)
  set(BSM_THREAD_MODEL posix)
endif()
# try_compile projects read this file again and need the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BSM_THREAD_MODEL)
set(CMAKE_C_COMPILER ${BSM_TRIPLE}-gcc-${BSM_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${BSM_TRIPLE}-g++-${BSM_THREAD_MODEL})
set(CMAKE_RC_COMPILER ${BSM_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BSM_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# ctest runs the Windows test programs through Debian's 64-bit loader.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
