#!/usr/bin/env bash
# The world table's server under load, on 127.0.0.1 only: GET /api/scores at 64 connections
# (wrk, two threads, 10 s) over a table of 1,000 entries; verified runs a second per core (a level-9
# game of 19,652 frames, sent from two threads a core to a server with one worker a core); and one
# verification against the headless game playing the same recording alone (the verifier is the
# game: the target is 0.9 x or better). Prints table rows for bench/report.sh.
# Usage: bench/server.sh [BUILD_DIR] [RUNS]   (default: build, 4 runs a core)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cores=$(nproc)
runs=${2:-$((4 * cores))}
# TARGETS
scores_rps=2000        # GET /api/scores requests a second at 64 connections
scores_p99_ms=100      # ... their 99th percentile
runs_per_core=0.5      # verified level-9 runs of 20,000 frames a second per core
replay_ratio=0.9       # the headless game alone against a verification of the same run
for program in murko-server murko_server_client murko; do
  [ -x "$build/$program" ] || { echo "server.sh: $build/$program not built" >&2; exit 2; }
done
command -v wrk >/dev/null || { echo "server.sh: wrk missing (scripts/setup.sh test installs it)" >&2; exit 2; }
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$build/murko_server_client" fill "$work"
TMPDIR="$work" "$build/murko-server" --listen 127.0.0.1:0 --database "sqlite:$work/db" \
  --secret-file "$work/secret" --workers "$cores" --queue "$((4 * cores))" --pace-check off 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/|\1|p' "$work/server.log")
[ -n "$port" ] || { echo "server.sh: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

verdict() { awk -v ok="$1" 'BEGIN { print ok ? "met" : "**missed**" }'; }
row() { printf '| %s | %s | %s | %s | %s |\n' "$@"; }

wrk -t2 -c64 -d10s --latency "http://127.0.0.1:$port/api/scores" >"$work/wrk.txt"
rps=$(awk '$1 == "Requests/sec:" { printf "%.0f", $2 }' "$work/wrk.txt")
p99=$(awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) sub(/ms/, "", v); else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 } printf "%.1f", v }' "$work/wrk.txt")
row "GET /api/scores, 64 connections (wrk)" "$rps requests/s" "100 rows of 1,000, SQLite" "> $scores_rps requests/s" "$(verdict "$((rps > scores_rps))")"
row "GET /api/scores, 99th percentile" "$p99 ms" "-" "< $scores_p99_ms ms" "$(verdict "$(awk -v p="$p99" -v t="$scores_p99_ms" 'BEGIN { print (p < t) }')")"

"$build/murko_server_client" runs "$work" "$port" "$runs" "$build/murko" >"$work/runs.txt"
read -r _ _ _ _ _ seconds _ _ _ per_core < <(head -1 "$work/runs.txt")
read -r _ alone _ verified _ ratio < <(tail -1 "$work/runs.txt")
row "verified runs, level 9, 19,652 frames" "$per_core runs/s a core" "$runs runs in $seconds s, $cores workers" ">= $runs_per_core runs/s a core" "$(verdict "$(awk -v r="$per_core" -v t="$runs_per_core" 'BEGIN { print (r >= t) }')")"
row "a verification against the game alone" "$ratio x" "alone $alone s, verified $verified s" ">= $replay_ratio x" "$(verdict "$(awk -v r="$ratio" -v t="$replay_ratio" 'BEGIN { print (r >= t) }')")"
