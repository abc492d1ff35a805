#!/usr/bin/env bash
# The Windows edition: cross-builds the game for 64-bit Windows into build-windows/murko-windows/
# and its zip, and proves it under Wine.
#
#   scripts/windows.sh            installs what is missing, builds build-windows/murko-windows/ and
#                                 its zip, build-windows/murko-windows-x64.zip
#   scripts/windows.sh --test     builds, then plays every scenario script under Wine and compares
#                                 each dump, picture and score file with the native program's
#   scripts/windows.sh --figures  builds from nothing (cache aside), then from the cache, and prints
#                                 the times and the zip's size
#
# Everything comes from Debian's archive: mingw-w64 (its POSIX-threads compilers), Wine, and the
# sources of SDL2, libmikmod, zlib and libpng, fetched with apt-get source through a private copy
# of the machine's sources list. The libraries built for Windows are cached in build-windows/deps/
# and in ~/.cache/murko-windows/, keyed by their versions, the compiler and this script's recipe.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
cache_home=${XDG_CACHE_HOME:-$HOME/.cache}/murko-windows
toolchain=$root/windows/toolchain.cmake
triplet=x86_64-w64-mingw32
jobs=$(nproc)
started=$(date +%s)

say() { echo "windows: $*" >&2; }

. scripts/debian_sources.sh
sources+=(libsodium)  # the player's key pair

# What the cached libraries depend on: the source versions, the compiler and this recipe.
deps_key() {
  {
    $triplet-g++-posix --version | sed -n 1p
    (cd "$out/deps/src" && ls ./*.dsc)
    cat "$toolchain"
    sed -n '/^build_deps()/,/^}/p' "$0"
  } | sha256sum | cut -c1-16
}

# Configures, builds and installs one library with its own CMake files (once: a stamp marks it).
cross_build() {
  local name=$1 dir=$2
  shift 2
  [ -f "$out/deps/build/$name.done" ] && return 0
  say "building $name for Windows"
  cmake -S "$dir" -B "$out/deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >"$out/deps/build/$name.log" 2>&1 || { tail -30 "$out/deps/build/$name.log" >&2; exit 1; }
  nice cmake --build "$out/deps/build/$name" -j "$jobs" >>"$out/deps/build/$name.log" 2>&1 ||
    { tail -30 "$out/deps/build/$name.log" >&2; exit 1; }
  cmake --install "$out/deps/build/$name" --strip >>"$out/deps/build/$name.log" 2>&1
  touch "$out/deps/build/$name.done"
}

# zlib and libpng as static libraries, inside murko.exe. SDL2 and libmikmod as DLLs beside it
# (libmikmod's licence lets a player swap in their own build of it), with libgcc inside them.
# libmikmod plays through SDL, as on Linux, and keeps its own DirectSound and WinMM outputs.
build_deps() {
  mkdir -p "$out/deps/build"
  # zlib's CMake file names sources Debian's copy leaves out; its own configure needs none.
  if [ ! -f "$out/deps/build/zlib.done" ]; then
    say "building zlib for Windows"
    (cd "$(source_dir zlib)" && make distclean >/dev/null 2>&1 || true
      cd "$(source_dir zlib)" && CHOST=$triplet CC=$triplet-gcc-posix ./configure --static \
        --prefix="$prefix" && nice make -j "$jobs" libz.a && make install) \
      >"$out/deps/build/zlib.log" 2>&1 || { tail -30 "$out/deps/build/zlib.log" >&2; exit 1; }
    touch "$out/deps/build/zlib.done"
  fi
  cross_build libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DZLIB_ROOT="$prefix"
  cross_build SDL2 "$(source_dir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc
  cross_build libmikmod "$(source_dir libmikmod)" -DENABLE_SDL=1 -DENABLE_STATIC=0 \
    -DENABLE_XAUDIO2=0 -DENABLE_OPENAL=0 -DENABLE_DOC=0 -DENABLE_RPATH=0 \
    -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc \
    -DSDL_INCLUDE_DIR="$prefix/include/SDL2" -DSDL_LIBRARY="$prefix/lib/libSDL2.dll.a"
  # its install leaves the DLL itself out
  $triplet-strip -o "$prefix/bin/libmikmod.dll" "$out/deps/build/libmikmod/libmikmod.dll"
  # libsodium (the player's key) as a static library, built in a copy of its source by its own
  # configure (which Debian's source leaves to autoreconf to make); its stack protector would need
  # mingw-w64's libssp DLL, so it is left out.
  if [ ! -f "$out/deps/build/libsodium.done" ]; then
    say "building libsodium for Windows"
    rm -rf "$out/deps/build/libsodium"
    cp -r "$(source_dir libsodium)" "$out/deps/build/libsodium"
    (cd "$out/deps/build/libsodium" && autoreconf -fi &&
      CC=$triplet-gcc-posix ./configure --host=$triplet \
        --prefix="$prefix" --disable-shared --enable-static --disable-ssp &&
      nice make -j "$jobs" && make install-strip) \
      >"$out/deps/build/libsodium.log" 2>&1 || { tail -30 "$out/deps/build/libsodium.log" >&2; exit 1; }
    touch "$out/deps/build/libsodium.done"
  fi
}

# The desktop tools draw the pictures and write the music (and the program the test compares with,
# and the world table's server the test plays against, when its libraries are installed).
native() {
  say "building the native tools and the data"
  cmake -S "$root" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMURKO_TESTS=OFF \
    -DMURKO_BENCH=OFF >"$out/native.log" 2>&1 || { cat "$out/native.log" >&2; exit 1; }
  local server=()
  grep -q '^build murko-server:' "$out/native/build.ninja" && server=(murko-server)
  nice cmake --build "$out/native" --target murko murko-art murko_art_assets murko_sound_assets \
    murko_icons "${server[@]}" \
    | { grep -v '^\[\|^ninja: no work' || true; }
}

game() {
  say "building the game for Windows"
  cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMURKO_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMURKO_WINDOWS_DEPS="$prefix" \
    -DMURKO_NATIVE="$out/native" >"$out/game.log" 2>&1 || { cat "$out/game.log" >&2; exit 1; }
  nice cmake --build "$out/game" --target murko | { grep -v '^\[\|^ninja: no work' || true; }
}

# Each library's licence, as its source package carries it, under a name a player can open.
licences() {
  local to=$1
  mkdir -p "$to"
  cp "$(source_dir libsdl2)/LICENSE.txt" "$to/SDL2.txt"
  cp "$(source_dir libmikmod)/COPYING.LIB" "$to/libmikmod.txt"
  cp "$(source_dir libpng1.6)/LICENSE" "$to/libpng.txt"
  sed -n '/^  Copyright (C)/,/^  jloup/p' "$(source_dir zlib)/zlib.h" > "$to/zlib.txt"
  cp "$(source_dir libsodium)/LICENSE" "$to/libsodium.txt"
}

release_version() { sed -n 's/^project(murko VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"; }
release_date() { sed -n 's/^set(MURKO_RELEASE_DATE \([0-9-]*\).*/\1/p' "$root/CMakeLists.txt"; }

# A text file as Windows' editors expect it: CRLF line ends.
crlf() { sed 's/\r*$/\r/' "$1" > "$2"; }

# build-windows/murko-windows/: the program, its DLLs, its data, the licences and the players'
# README; build-windows/murko-windows-x64.zip of it, the same bytes for the same files.
package() {
  local dir=$out/murko-windows new=$out/murko-windows.new
  rm -rf "$new"
  mkdir -p "$new"
  cp "$out/game/murko.exe" "$prefix/bin/SDL2.dll" "$prefix/bin/libmikmod.dll" "$new/"
  cp -r "$out/native/Graph" "$out/native/Sound" "$new/"
  rm -f "$new/Graph/.built" "$new/Sound/.built"
  crlf assets/art/font-licence.txt "$new/Graph/font-licence.txt"
  crlf LICENSE "$new/LICENSE.txt"
  licences "$new/licences"
  local f
  for f in "$new"/licences/*.txt; do crlf "$f" "$f.crlf" && mv "$f.crlf" "$f"; done
  (cd "$out/deps/src" && ls ./*.dsc | sed 's|^\./|  |; s/\.dsc$//; s/_/ /') > "$out/libraries.txt"
  sed -e "s/@VERSION@/$(release_version)/" \
    -e "/@LIBRARIES@/{r $out/libraries.txt" -e "d}" windows/README.txt > "$out/README.txt"
  crlf "$out/README.txt" "$new/README.txt"
  rm -rf "$dir"
  mv "$new" "$dir"
  local zip=$out/murko-windows-x64.zip
  rm -f "$zip"
  (cd "$out" && find murko-windows -type f | LC_ALL=C sort |
    python3 -c 'import sys, zipfile
date = tuple(int(part) for part in sys.argv[2].split("-")) + (12, 0, 0)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in sys.stdin.read().split("\n")[:-1]:
        entry = zipfile.ZipInfo(name, date)
        entry.external_attr = 0o644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(entry, open(name, "rb").read())' "$zip" "$(release_date)")
  say "$zip: $(( $(stat -c %s "$zip") / 1024 )) KB"
}

# Wine in a prefix of our own, made once; no display is needed for headless runs. Both programs
# run in a home of the test's own: no settings of the player's reach them, and Wine's Pictures
# folder (which it links to the home's) is the test's.
wine_env() {
  export HOME=$out/home WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset XDG_CONFIG_HOME XDG_DATA_HOME
  wine=/usr/lib/wine/wine64
  if [ ! -f "$WINEPREFIX/system.reg" ] || [ "$(cat "$WINEPREFIX/.home" 2>/dev/null)" != "$HOME" ]
  then
    say "making the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX" "$HOME"
    mkdir -p "$HOME/Pictures"
    DISPLAY= $wine wineboot -i >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log" >&2; exit 1; }
    echo "$HOME" > "$WINEPREFIX/.home"
  fi
  # Where Windows keeps the player's files (%APPDATA%) and pictures, as Linux paths.
  appdata=$($wine winepath -u "$($wine cmd /c echo %APPDATA% | tr -d '\r')" | sed 's:/*$::')
  players=$appdata/Murko-Dog
  pictures=$(dirname "$(dirname "$appdata")")/Pictures
}

# Runs a command in folder, its stdout dropped: what it said on stderr in folder/err (without
# Windows' CRs), its exit code in folder/code.
run_in() {
  local folder=$1
  shift
  (cd "$folder" && "$@" >/dev/null 2>err.raw && echo 0 >code || echo $? >code)
  tr -d '\r' < "$folder/err.raw" > "$folder/err"
}

# One run of a scenario script in folder (which holds the data and the script as s.txt): the
# state dump, the picture, the recording, the score file and what it said and returned.
play_scenario() {
  local folder=$1 args=$2
  shift 2
  run_in "$folder" "$@" --headless --audio nosound --data . --input s.txt --record r.rec \
    --dump-state d.json --screenshot d.png $args
  grep -v 'Folder"' "$folder/d.json" > "$folder/dump" || true
}

# Every scenario script played by the native program and by murko.exe under Wine: each output
# must be the same bytes (the dump's folder fields aside, which name each run's own folders).
test_scenarios() {
  wine_env
  local script name args failed=0 f
  rm -rf "$out/test"
  for script in tests/scenarios/*.txt; do
    name=$(basename "$script" .txt)
    args=$(sed -n 's/^# run://p' "$script")
    for f in native wine; do
      mkdir -p "$out/test/$name/$f"
      cp -r "$out/murko-windows/Graph" "$out/murko-windows/Sound" "$out/test/$name/$f/"
      cp "$script" "$out/test/$name/$f/s.txt"
    done
    play_scenario "$out/test/$name/native" "$args" "$out/native/murko"
    play_scenario "$out/test/$name/wine" "$args" $wine "$out/murko-windows/murko.exe"
    # Wine has once ended a run at its start, exit 1, having said and written nothing; the game
    # always says why it stops. Such a run is played once more, and told.
    if [ "$(cat "$out/test/$name/wine/code")" != 0 ] && [ ! -s "$out/test/$name/wine/err" ] &&
      [ ! -e "$out/test/$name/wine/d.json" ]; then
      say "$name: murko.exe under Wine ended at once, saying nothing: played again"
      play_scenario "$out/test/$name/wine" "$args" $wine "$out/murko-windows/murko.exe"
    fi
    local differ=()
    for f in dump d.png r.rec Mhighscore.dat err code; do
      [ ! -e "$out/test/$name/native/$f" ] && [ ! -e "$out/test/$name/wine/$f" ] && continue
      cmp -s "$out/test/$name/native/$f" "$out/test/$name/wine/$f" || differ+=("$f")
    done
    if [ ${#differ[@]} -eq 0 ]; then
      echo "same: $name"
    else
      echo "DIFFERENT: $name (${differ[*]})"
      failed=1
    fi
  done
  return $failed
}

# Seconds since t0 (nanoseconds, as date +%s%N), to a tenth.
seconds_since() { awk -v t0="$1" -v t1="$(date +%s%N)" 'BEGIN { printf "%.1f", (t1 - t0) / 1e9 }'; }

# The median of the numbers on stdin, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Level 9 (250 spiders), walked, then standing in the spiders' way: the web edition's replay.
level9_script='2 tap 100 200\n5 tap 100 300\n10 down right\n40 up right\n41 down down\n70 up down\n'
level9_frames=60000  # frames of the headless replay

# Headless frames a second of the level-9 replay, best of three, by the program given.
replay_rate() {
  local dir=$out/figures/replay t0 t1
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    (cd "$dir" && "$@" --headless --audio nosound --data . --seed 1 --input in.txt \
      --frames $level9_frames >/dev/null 2>&1)
    t1=$(date +%s%N)
    echo $(( level9_frames * 1000000000 / (t1 - t0) ))
  done | sort -n | tail -1
}

# Milliseconds from the launch to the first frame of a headless game, median of seven.
first_frame_ms() {
  local dir=$out/figures/replay
  for _ in 1 2 3 4 5 6 7; do
    (cd "$dir" && MURKO_TIME_FIRST_FRAME=$(date +%s%N) "$@" --headless --audio nosound --data . \
      --frames 1 2>&1 >/dev/null | tr -d '\r' |
      sed -n 's/.*first frame shown after \([0-9.]*\) ms/\1/p')
  done | median
}

# The section "## Windows edition" of docs/performance.md, rewritten with the lines on stdin.
write_report() {
  python3 -c 'import re, sys
path, body = sys.argv[1], sys.stdin.read()
text = open(path).read()
section = "## Windows edition\n\n" + body
if "## Windows edition\n" in text:
    text = re.sub(r"## Windows edition\n.*?(?=^## |\Z)", lambda m: section + "\n", text,
                  flags=re.S | re.M)
else:
    text = text.rstrip("\n") + "\n\n" + section
open(path, "w").write(text.rstrip("\n") + "\n")' "$root/docs/performance.md"
}

# The libraries from nothing (their sources fetched, no cache) and from a cache, in a cache of
# its own so that the player's stays as it is; then the game's figures under Wine.
figures() {
  local t0 scratch=$out/figures real_cache=$cache_home
  rm -rf "$scratch" "$out/deps"
  mkdir -p "$scratch/replay"
  cache_home=$scratch/cache
  t0=$(date +%s%N)
  deps
  local cold=$(seconds_since "$t0")
  rm -rf "$prefix"
  t0=$(date +%s%N)
  deps
  local warm=$(seconds_since "$t0")
  cache_home=$real_cache
  game
  package
  wine_env
  cp -r "$out/murko-windows/Graph" "$out/murko-windows/Sound" "$scratch/replay/"
  printf "$level9_script" > "$scratch/replay/in.txt"
  local native_rate wine_rate native_start wine_start zip_kb unpacked_kb
  native_rate=$(replay_rate "$out/native/murko")
  wine_rate=$(replay_rate $wine "$out/murko-windows/murko.exe")
  native_start=$(first_frame_ms "$out/native/murko")
  wine_start=$(first_frame_ms $wine "$out/murko-windows/murko.exe")
  zip_kb=$(( $(stat -c %s "$out/murko-windows-x64.zip") / 1024 ))
  unpacked_kb=$(du -sk --apparent-size "$out/murko-windows" | cut -f1)
  rm -rf "$scratch"
  {
    cat <<'TEXT'
`scripts/windows.sh --figures`: the libraries cross-built from Debian's sources with mingw-w64
(from nothing: the sources fetched and all five libraries built; then again from the cache), the
zip, and murko.exe under Debian's Wine against the native program. Wine is not Windows: its
figures only show that nothing in the Windows build is slow by itself.
TEXT
    echo
    echo '| measure | this run | reference |'
    echo '|---|---|---|'
    echo "| the libraries, from nothing | $cold s | - |"
    echo "| the libraries, from the cache | $warm s | - |"
    echo "| murko-windows-x64.zip | $zip_kb KB | $unpacked_kb KB unpacked |"
    echo "| headless replay under Wine, level 9 | $wine_rate frames/s |" \
      "native: $native_rate frames/s |"
    echo "| start-up to the first frame under Wine, headless (median of 7) | $wine_start ms |" \
      "native: $native_start ms |"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M') UTC, $(nproc) cores," \
      "load average $(cut -d' ' -f1-3 /proc/loadavg)."
  } | tee /dev/stderr | write_report
}

# The test's helper, which clicks, closes and holds files as other Windows programs do.
poke_tool() {
  poke=$out/poke/murko-poke.exe
  [ "$poke" -nt tests/windows/poke.cpp ] && return 0
  mkdir -p "$out/poke"
  $triplet-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -static -o "$poke" tests/windows/poke.cpp
}

# A fresh copy of the unpacked zip in $out/test/NAME, for one check.
game_folder() {
  rm -rf "$out/test/$1"
  mkdir -p "$out/test"
  cp -r "$out/murko-windows" "$out/test/$1"
}

failures=0  # checks that failed

# Reports one check: its name, and whether the condition (the rest, a command) holds.
check() {
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

said() { grep -q -- "$2" "$1/err"; }  # the run in folder said text on stderr

# The run in folder stopped with 2, saying that what it was to read is no regular file.
refused() { [ "$(cat "$1/code")" = 2 ] && said "$1" "$2: cannot read it: not a regular file"; }

# Bad files: what is no regular file (a device name, with or without an extension, a folder) is
# refused with a message as on Linux, and the run stops with 2.
test_bad_files() {
  local name
  game_folder bad
  for name in NUL CON nul.txt COM1 Graph; do
    run_in "$out/test/bad" $wine ./murko.exe --headless --audio nosound --frames 2 --input "$name"
    check "--input $name is refused" refused "$out/test/bad" "$name"
  done
}

# The name entry's scenario in folder, which then holds the score file it saved (if it could).
play_name_entry() {
  cp tests/scenarios/name_keys.txt "$1/s.txt"
  run_in "$1" $wine ./murko.exe --headless --audio nosound --data . --input s.txt \
    $(sed -n 's/^# run://p' tests/scenarios/name_keys.txt)
}

# The score file: saved in a folder named outside ASCII; left whole, with the failure told, when
# another program holds it open throughout; a folder in its place is named and the game goes on;
# a killed save's temporary file is cleared away.
test_score_file() {
  local expected=$out/test/name_keys/native/Mhighscore.dat folder
  folder=$out/test/Łukasz
  game_folder Łukasz
  touch "$folder/Mhighscore.dat.99999.tmp"
  play_name_entry "$folder"
  check "the score file is saved in a folder named Łukasz" \
    cmp -s "$expected" "$folder/Mhighscore.dat"
  check "a killed save's temporary file is cleared away" [ ! -e "$folder/Mhighscore.dat.99999.tmp" ]
  folder=$out/test/held
  game_folder held
  head -c 200 /dev/zero > "$folder/Mhighscore.dat"
  (cd "$folder" && $wine "$poke" hold Mhighscore.dat 4000) &
  local holder=$!
  while [ ! -e "$folder/Mhighscore.dat.held" ] && kill -0 $holder 2>/dev/null; do sleep 0.1; done
  play_name_entry "$folder"
  wait $holder || true
  check "a score file held open stays whole" \
    cmp -s "$folder/Mhighscore.dat" <(head -c 200 /dev/zero)
  check "a score file held open is told" said "$folder" "cannot replace high scores"
  check "a score file held open leaves no temporary file" \
    [ -z "$(find "$folder" -name 'Mhighscore.dat.*.tmp')" ]
  folder=$out/test/scores-folder
  game_folder scores-folder
  mkdir "$folder/Mhighscore.dat"
  play_name_entry "$folder"
  check "a folder for the score file: the game goes on" [ "$(cat "$folder/code")" = 0 ]
  check "a folder for the score file is named" said "$folder" "Mhighscore.dat (not a regular file)"
}

# The window under Wine on a private Xvfb, its scale set by the settings file in %APPDATA%: the menu
# shows, a tap on PLAY GAME and one on level 1 start a level, F12 saves its picture in the player's
# Pictures folder, closing the window puts the run away in %APPDATA% (nothing beside murko.exe), and
# the next start takes it up while a start beside it leaves at once. Wine's server, started by the
# headless runs without a display, must have gone first.
test_window() {
  local n=90 folder=$out/test/window game
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  /usr/lib/wine/wineserver64 -w
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  game_folder window
  rm -rf "$players" "$pictures"/murko-*.png
  mkdir -p "$players"
  printf 'scale = 2\nnonsense = 1\n' > "$players/murko.conf"
  run_in "$folder" $wine ./murko.exe --windowed --dump-state d.json &
  game=$!
  $wine "$poke" wait Murko && sleep 2
  import -window root "$out/test/window-menu.png" || true
  $wine "$poke" click Murko 200 410 && sleep 1  # PLAY GAME
  $wine "$poke" click Murko 200 80 && sleep 2   # LEVEL 1
  import -window root "$out/test/window-level.png" || true
  $wine "$poke" f12 Murko && sleep 1
  $wine "$poke" close Murko || kill $game
  wait $game || true
  check "the window closes with exit 0" [ "$(cat "$folder/code")" = 0 ]
  check "the settings were read from %APPDATA%" \
    said "$folder" "Murko-Dog/murko.conf:2: nonsense: no such setting"
  check "a tap started a level" grep -q '"ScreenState": 0,' "$folder/d.json"
  check "F12 saved the picture in Pictures" [ -n "$(find "$pictures/" -name 'murko-*.png')" ]
  check "closing the window put the run away in %APPDATA%" [ -s "$players/Msuspend.dat" ]
  check "nothing was saved beside murko.exe" [ ! -e "$folder/Msuspend.dat" ]
  rm -f "$folder/d.json"
  run_in "$folder" $wine ./murko.exe --windowed --dump-state d.json &
  game=$!
  $wine "$poke" wait Murko && sleep 2
  game_folder second
  run_in "$out/test/second" timeout 60 $wine ./murko.exe --windowed
  check "a start while a game runs leaves at once" [ "$(cat "$out/test/second/code")" = 0 ]
  $wine "$poke" close Murko || kill $game
  wait $game || true
  check "the next start took the run up" grep -q '"ScreenState": 0,' "$folder/d.json"
  /usr/lib/wine/wineserver64 -w  # Wine's own processes let go of the display first
  unset DISPLAY
  kill $xvfb
  wait $xvfb 2>/dev/null || true
  trap - EXIT
}

# A port of 127.0.0.1 no one listens on now.
free_port() {
  python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# Two dumps the same but for their folder fields, as play_scenario compares them.
same_dump() { cmp -s <(grep -v 'Folder"' "$1") <(grep -v 'Folder"' "$2"); }

# The run in folder was ranked rank of rank, and signed (nothing was said of the player's key).
ranked() { said "$1" "world table: rank $2 of $2" && ! said "$1" "key"; }

# The run in folder was refused for its name (another player's key has it), the exit code 1.
refused_name() { [ "$(cat "$1/code")" = 1 ] && said "$1" "this name belongs to another player"; }

# Two races in two folders the same: the picture shown and the dump.
same_race() { cmp -s "$1/shown.png" "$2/shown.png" && same_dump "$1/d.json" "$2/d.json"; }

# The seed of the day of the server at url.
daily_seed() {
  curl -sf "$1/api/daily" | python3 -c 'import json, sys; print(json.load(sys.stdin)["seed"])'
}

# The world table under Wine, against the native murko-server on 127.0.0.1 (SQLite, no pace check,
# ended with the test): a tournament ticket's run of seed 2 (name_keys' input: the name entered at
# frame 6020) is sent, signed by the player's key that the game makes in %APPDATA%, and listed;
# the server's copy of its recording replays natively to the state the Windows edition reached.
# The day's run starts from the server's seed of the day and its recording replays so. A race of
# that run (its recording, and its id fetched from the server) shows and ends as the native race.
test_world_table() {
  local native=$out/test/world-native wine_dir=$out/test/world url id
  if [ ! -x "$out/native/murko-server" ]; then
    echo "FAILED: the world table: no native murko-server (scripts/setup.sh test installs its" \
      "libraries)"
    failures=$((failures + 1))
    return
  fi
  game_folder world
  mkdir -p "$native"
  cp -r "$out/murko-windows/Graph" "$out/murko-windows/Sound" "$native/"
  rm -rf "$players" "$out"/test/world.*
  local port
  port=$(free_port)
  url=http://127.0.0.1:$port
  timeout 600 "$out/native/murko-server" --config none --listen "127.0.0.1:$port" \
    --database "sqlite:$out/test/world.db" --secret-file "$out/test/world.secret" \
    --pace-check off --workers 1 >"$out/test/world-server.log" 2>&1 &
  local server=$!
  for _ in $(seq 100); do curl -sf "$url/api/daily" >/dev/null && break; sleep 0.1; done
  cp tests/scenarios/name_keys.txt "$wine_dir/s.txt"
  local round ticket
  for round in 1 2; do  # the key made, then read (the first run ranks first, having come first)
    ticket=$("$out/native/murko-server" --config none --secret-file "$out/test/world.secret" \
      --issue-ticket 2 || true)
    run_in "$wine_dir" timeout 120 $wine ./murko.exe --headless --audio nosound \
      --scores-server "$url" --ticket "$ticket" --input s.txt --frames 6030 --dump-state d.json
    check "a ticket's run under Wine is sent, signed, and ranked ($round)" \
      ranked "$wine_dir" "$round"
    mv "$wine_dir/d.json" "$wine_dir/d$round.json" 2>/dev/null || true
  done
  check "the player's key was made in %APPDATA%" [ -s "$players/murko.key" ]
  curl -sf "$url/api/scores" > "$out/test/world-scores.json" || true
  id=$(python3 -c 'import json, sys
rows = json.load(open(sys.argv[1]))["scores"]
ours = [r for r in rows if r["name"] == "A@# #" and r["score"] == 126 and r["signed"]]
print(rows[0]["id"] if len(ours) == len(rows) == 2 else "")' "$out/test/world-scores.json" \
    2>/dev/null || true)
  check "the server lists the runs, signed" [ -n "$id" ]
  mv "$players/murko.key" "$out/test/world.key"  # another player's game, with a key of its own
  ticket=$("$out/native/murko-server" --config none --secret-file "$out/test/world.secret" \
    --issue-ticket 2 || true)
  run_in "$wine_dir" timeout 120 $wine ./murko.exe --headless --audio nosound \
    --scores-server "$url" --ticket "$ticket" --input s.txt --frames 6030
  check "another key's run under the name is refused with words, and kept" \
    refused_name "$wine_dir"
  cp "$players/Mpending01.rec" "$wine_dir/kept.rec" 2>/dev/null || true
  run_in "$wine_dir" timeout 120 $wine ./murko.exe --headless --audio nosound \
    --scores-server "$url" --send kept.rec --as BOB
  check "... and sent again under another name, it is ranked" \
    ranked "$wine_dir" 3
  mv "$out/test/world.key" "$players/murko.key"
  curl -sf "$url/api/runs/$id" > "$native/sent.rec" || true
  run_in "$native" "$out/native/murko" --headless --audio nosound --data . --play sent.rec \
    --frames 6030 --dump-state d.json
  check "the server's copy replays natively to the Windows run's state" \
    same_dump "$native/d.json" "$wine_dir/d1.json"
  rm -f "$native/d.json" "$native/Mhighscore.dat"
  local before after  # the day may turn meanwhile
  before=$(daily_seed "$url" || true)
  run_in "$wine_dir" timeout 120 $wine ./murko.exe --headless --audio nosound --data . \
    --scores-server "$url" --daily --frames 4 --record r.rec --dump-state d.json
  after=$(daily_seed "$url" || true)
  check "the day's run under Wine plays the server's seed of the day" \
    grep -qx -e "seed $before" -e "seed $after" "$wine_dir/r.rec"
  cp "$wine_dir/r.rec" "$native/daily.rec" 2>/dev/null || true
  run_in "$native" "$out/native/murko" --headless --audio nosound --data . --play daily.rec \
    --frames 4 --dump-state d.json
  check "the day's run replays natively to the Windows run's state" \
    same_dump "$native/d.json" "$wine_dir/d.json"
  printf '2 tap 100 200\n5 tap 100 40\n20 down right\n60 up right\n70 down down\n120 up down\n' \
    > "$native/race.txt"
  cp "$native/race.txt" "$native/sent.rec" "$wine_dir/"
  local race=(--headless --audio nosound --data . --input race.txt --frames 300
    --screenshot-shown shown.png --dump-state d.json)
  run_in "$native" "$out/native/murko" "${race[@]}" --race sent.rec
  local ghost
  for ghost in sent.rec "$id"; do
    rm -f "$wine_dir/shown.png" "$wine_dir/d.json"
    run_in "$wine_dir" timeout 120 $wine ./murko.exe "${race[@]}" --scores-server "$url" \
      --race "$ghost"
    check "a race of $ghost under Wine shows and ends as the native race" \
      same_race "$native" "$wine_dir"
  done
  kill $server 2>/dev/null || true
  wait $server 2>/dev/null || true
}

main() {
  case "${1:-}" in
    "" | --test | --figures) ;;
    *) say "usage: scripts/windows.sh [--test | --figures]"; exit 2 ;;
  esac
  need g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev \
    build-essential cmake ninja-build pkg-config libsdl2-dev libmikmod-dev libpng-dev python3 \
    autoconf automake libtool nlohmann-json3-dev
  if [ "${1:-}" = --figures ]; then
    need wine64
    native
    figures
    return
  fi
  deps
  say "libraries ready after $(( $(date +%s) - started )) s"
  native
  game
  package
  say "built in $(( $(date +%s) - started )) s"
  case "${1:-}" in
    --test)
      need wine64 xvfb imagemagick curl
      say "every scenario under Wine against the native program"
      test_scenarios || failures=$((failures + 1))
      poke_tool
      say "bad files, the score file and the window under Wine"
      test_bad_files
      test_score_file
      test_window
      say "the world table under Wine against a native murko-server"
      test_world_table
      [ $failures -eq 0 ] || { say "$failures checks failed"; exit 1; }
      say "built and tested in $(( $(date +%s) - started )) s" ;;
  esac
}

main "$@"
