# The Windows edition's program: the desktop's, with its C and C++ runtimes inside murko.exe (no
# DLL of mingw-w64's beside it), its manifest and version information, and its data only in the
# folder it was unpacked to.
# A GUI program (no console window for a player) whose streams find the console it was started
# from (platform/console_windows.cpp, pulled in by name).
target_link_options(murko PRIVATE -static-libgcc -static-libstdc++ -static -s -mwindows
  -Wl,--require-defined=MurkoConsoleStreams)
target_compile_definitions(murko_shell PRIVATE MURKO_INSTALL_DATA_DIR="")

enable_language(RC)
set(MURKO_VERSION_QUAD ${PROJECT_VERSION}.0)  # Windows' versions have four parts
string(REPLACE "." "," MURKO_VERSION_COMMAS ${MURKO_VERSION_QUAD})
set(MURKO_MANIFEST ${CMAKE_BINARY_DIR}/murko.manifest)
configure_file(windows/murko.manifest ${MURKO_MANIFEST} @ONLY)
configure_file(windows/murko.rc.in murko.rc @ONLY)
target_sources(murko PRIVATE ${CMAKE_BINARY_DIR}/murko.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/murko.rc APPEND PROPERTY OBJECT_DEPENDS ${MURKO_MANIFEST})
