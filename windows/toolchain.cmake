# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (its POSIX-threads compilers, whose
# C++ runtime has std::thread). Libraries are looked for in the target's folders only: those of
# mingw-w64 and whatever CMAKE_FIND_ROOT_PATH adds (the libraries scripts/windows.sh builds).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MURKO_MINGW x86_64-w64-mingw32)  # the target triplet, the prefix of every tool's name
set(CMAKE_C_COMPILER ${MURKO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MURKO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MURKO_MINGW}-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MURKO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
