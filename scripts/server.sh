#!/usr/bin/env bash
# Installs what is missing, builds the world table's server and starts it on its embedded default:
# 127.0.0.1:8080, SQLite in the per-user data folder. Extra arguments go to murko-server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh server
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURKO_SERVER=ON >/dev/null
cmake --build build --target murko-server
exec ./build/murko-server "$@"
