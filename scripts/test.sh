#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tools, tests, benchmarks) and runs every test.
# Warnings are errors here (MURKO_WERROR). With --sanitize the build (in build-asan/) uses
# AddressSanitizer and UndefinedBehaviorSanitizer, and the plain loops (MURKO_PORTABLE) where the
# others use SSE2, so both are held; with --clang the build (in build-clang/) is an optimised one
# by clang, so both compilers see every file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURKO_TESTS=ON -DMURKO_BENCH=ON -DMURKO_WERROR=ON -DMURKO_SERVER=ON)
case "${1:-}" in
  --sanitize)
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DMURKO_SANITIZE=ON -DMURKO_PORTABLE=ON -DMURKO_TESTS=ON -DMURKO_BENCH=OFF -DMURKO_WERROR=ON -DMURKO_SERVER=ON) ;;
  --clang)
    dir=build-clang
    flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DMURKO_TESTS=ON -DMURKO_BENCH=ON -DMURKO_WERROR=ON -DMURKO_SERVER=ON) ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--sanitize | --clang]" >&2; exit 2 ;;
esac
if [ -z "${1:-}" ]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
if [ -z "${1:-}" ]; then
  # The desktop files validate, and each manual page names every option its --help lists.
  desktop-file-validate dist/murko.desktop
  appstreamcli validate --no-net "$dir"/*.metainfo.xml >/dev/null
  # (read once: grep -q leaving a pipe early would fail the pipe under pipefail)
  for program in murko murko-server; do
    manual=$(sed 's/\\-/-/g' "dist/$program.6")
    for option in $("$dir/$program" --help | grep -o -- '--[a-z0-9-]*' | sort -u); do
      grep -q -- "$option" <<<"$manual" || { echo "$program.6 lacks $option" >&2; exit 1; }
    done
  done
  # The server's configuration file names every option too, and its service's sandbox is rated
  # an exposure of 2.0 or lower (the install test has systemd-analyze verify the unit).
  conf=$(cat dist/murko-server.conf)
  for option in $("$dir/murko-server" --help | grep -o -- '--[a-z0-9-]*' | sort -u); do
    grep -q -- "${option#--}" <<<"$conf" || { echo "murko-server.conf lacks $option" >&2; exit 1; }
  done
  rating=$(systemd-analyze security --offline=true dist/murko-server.service)
  exposure=$(sed -n 's/.*Overall exposure level for murko-server.service: \([0-9.]*\).*/\1/p' <<<"$rating")
  awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }' ||
    { echo "murko-server.service: exposure ${exposure:-unknown}, above 2.0" >&2; exit 1; }
fi
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
