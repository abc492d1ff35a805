# The Windows edition's program: the desktop's, with its C and C++ runtimes inside murko.exe (no
# DLL of mingw-w64's beside it), its icon, manifest and version information, and its data only in
# the folder it was unpacked to.
target_compile_definitions(murko_app PRIVATE MURKO_INSTALL_DATA_DIR="")
# The player's folders (%APPDATA%, Pictures) come from the shell's known folders.
target_link_libraries(murko_core PUBLIC shell32 ole32 uuid)
# A GUI program (no console window for a player) whose streams find the console it was started
# from (platform/console_windows.cpp, pulled in by name).
target_link_options(murko PRIVATE -static-libgcc -static-libstdc++ -static -s -mwindows
  -Wl,--require-defined=MurkoConsoleStreams)

# The program's icon in Explorer and the taskbar: the desktop icons the native art tool drew from
# the window icon's grid, packed into one .ico.
set(MURKO_ICON ${CMAKE_BINARY_DIR}/murko.ico)
set(icon_pngs "")
foreach(side 16 24 32 48 64 128 256)
  list(APPEND icon_pngs ${MURKO_NATIVE}/icons/hicolor/${side}x${side}/apps/murko.png)
endforeach()
add_custom_command(OUTPUT ${MURKO_ICON}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/windows/make_ico.py ${MURKO_ICON} ${icon_pngs}
  DEPENDS ${CMAKE_SOURCE_DIR}/windows/make_ico.py ${icon_pngs}
  COMMENT "Packing the program's icon")

enable_language(RC)
set(MURKO_VERSION_QUAD ${PROJECT_VERSION}.0)  # Windows' versions have four parts
string(REPLACE "." "," MURKO_VERSION_COMMAS ${MURKO_VERSION_QUAD})
set(MURKO_MANIFEST ${CMAKE_BINARY_DIR}/murko.manifest)
configure_file(windows/murko.manifest ${MURKO_MANIFEST} @ONLY)
configure_file(windows/murko.rc.in murko.rc @ONLY)
target_sources(murko PRIVATE ${CMAKE_BINARY_DIR}/murko.rc ${MURKO_ICON})
set_property(SOURCE ${CMAKE_BINARY_DIR}/murko.rc APPEND PROPERTY OBJECT_DEPENDS
  ${MURKO_MANIFEST} ${MURKO_ICON})
