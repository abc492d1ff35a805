# The Windows edition's libraries: SDL2 and libmikmod (DLLs), libpng, zlib and libsodium (static),
# built for Windows from Debian's sources by scripts/windows.sh into MURKO_WINDOWS_DEPS; and the
# native art tool, which draws the window icon the program carries.
set(MURKO_WINDOWS_DEPS "" CACHE PATH "Folder holding the Windows builds of the libraries")
set(MURKO_NATIVE "" CACHE PATH "A native build of this tree, holding murko-art, Graph and Sound")
if(NOT EXISTS ${MURKO_WINDOWS_DEPS}/lib/libmikmod.dll.a)
  message(FATAL_ERROR "MURKO_WINDOWS_DEPS lacks the Windows libraries (scripts/windows.sh)")
endif()
set(deps ${MURKO_WINDOWS_DEPS})

# One library, under the name the desktop build finds it by: a DLL's import library, or a static
# library when no DLL is named.
function(murko_windows_library target implib dll)
  if(dll)
    add_library(${target} SHARED IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_IMPLIB ${deps}/lib/${implib}
      IMPORTED_LOCATION ${deps}/bin/${dll})
  else()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${deps}/lib/${implib})
  endif()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
    "${deps}/include;${deps}/include/SDL2" INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

murko_windows_library(SDL2::SDL2 libSDL2.dll.a SDL2.dll)
murko_windows_library(PkgConfig::MIKMOD libmikmod.dll.a libmikmod.dll)
murko_windows_library(ZLIB::ZLIB libz.a "")
murko_windows_library(PNG::PNG libpng16.a "" ZLIB::ZLIB)
murko_windows_library(Sodium::Sodium libsodium.a "")
set_target_properties(Sodium::Sodium PROPERTIES INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC=1)
find_package(Threads REQUIRED)  # the network's threads and the one that writes a run away

# nlohmann-json is headers alone, for any target: the machine's own copy (Debian's
# nlohmann-json3-dev), copied into a folder of its own so that none of the machine's other
# headers is found in place of mingw-w64's.
set(nlohmann_home /usr/include/nlohmann)
if(NOT EXISTS ${nlohmann_home}/json.hpp)
  message(FATAL_ERROR "No ${nlohmann_home}/json.hpp: install nlohmann-json3-dev")
endif()
file(COPY ${nlohmann_home} DESTINATION ${CMAKE_BINARY_DIR}/nlohmann-json/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  ${CMAKE_BINARY_DIR}/nlohmann-json/include)

add_executable(murko-art IMPORTED GLOBAL)
set_target_properties(murko-art PROPERTIES IMPORTED_LOCATION ${MURKO_NATIVE}/murko-art)
