# The posix thread model variants, so that std::thread and friends exist.
set(CMAKE_C_COMPILER ${BSM_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BSM_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BSM_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BSM_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# ctest runs the Windows test programs through Debian's 64-bit loader.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
