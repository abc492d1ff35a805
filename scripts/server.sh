#!/usr/bin/env bash
# Installs what is missing, builds the world table's server and starts it on its embedded default:
# 127.0.0.1:8080, SQLite in the per-user data folder, and the web edition under /play/ when
# scripts/web.sh has built it (build-web/site/) and no --site is given. Extra arguments go to
# murko-server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh server
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURKO_SERVER=ON >/dev/null
cmake --build build --target murko-server
site=()
if [ -f build-web/site/index.html ] && [[ " $* " != *" --site "* ]]; then
  site=(--site "$PWD/build-web/site")
  echo "server: the web edition from build-web/site/ under /play/" >&2
fi
exec ./build/murko-server "${site[@]}" "$@"
