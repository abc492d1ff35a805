#!/usr/bin/env bash
# Installs, with apt-get, what is missing. "play" (the default) is what building and playing the
# game needs (libcurl and nlohmann-json let it reach a world table, libsodium signs the runs sent);
# "server" adds what building the world table's server needs; "test" adds that and what the tests,
# the sanitizer and clang builds, the fuzzers, the benchmarks and the packaging checks need. Both
# lists are checked against a bare Debian 12, which has none of these (build-essential brings the
# compiler and dpkg-dev).
set -euo pipefail
play=(build-essential cmake ninja-build pkg-config libsdl2-dev libmikmod-dev libpng-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsodium-dev)
# The world table's server (murko-server) builds with these; its tests start a PostgreSQL of their
# own and talk to it with cpp-httplib's client, and its benchmark loads it with wrk beside nginx.
# promtool (prometheus) checks its metrics.
server=(libboost-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libsodium-dev)
test=(
  "${server[@]}" libcpp-httplib-dev postgresql-15 wrk nginx-light prometheus
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  git file imagemagick xvfb valgrind console-setup-linux time
  desktop-file-utils appstream lintian systemd
)
case "${1:-play}" in
  play) packages=("${play[@]}") ;;
  server) packages=("${play[@]}" "${server[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *) echo "usage: scripts/setup.sh [play | server | test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root, or install sudo, to install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
