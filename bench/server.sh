#!/usr/bin/env bash
# The world table's server under load, on 127.0.0.1 only, side by side with nginx serving the very
# same bytes as static files (started here, one worker a core): each read at 64 and 1,024
# connections (wrk, two threads), its rate against nginx's and its 99th percentile beside nginx's;
# the reads again while 1,000 connections send a header a byte every 2 s and 10,000 idle
# keep-alive connections stay open, with the server's memory; verified runs a second at one worker
# and at one a core (a level-9 game of 19,652 frames, sent from two threads a core); and one
# verification against the headless game playing the same recording alone (the verifier is the
# game: the target is 0.9 x or better). Prints table rows for bench/report.sh.
# Usage: bench/server.sh [BUILD_DIR] [RUNS]   (default: build, 8 runs a core)
# MURKO_BENCH_SECONDS sets each wrk run's length (default 6).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cores=$(nproc)
runs=${2:-$((8 * cores))}
seconds=${MURKO_BENCH_SECONDS:-6}
# TARGETS
read_ratio=0.5         # a read's rate against nginx serving the same bytes
p99_ratio=3            # its 99th percentile against nginx's, at most
loaded_ratio=0.4       # reads with slow and idle connections held, against nginx's plain rate
loaded_rss_mb=100      # the server's resident memory meanwhile, at most
runs_per_core=0.5      # verified level-9 runs of 20,000 frames a second per core
scaling=1.7            # verified runs a second at one worker a core against one worker
replay_ratio=0.9       # the headless game alone against a verification of the same run
for program in murko-server murko_server_client murko; do
  [ -x "$build/$program" ] || { echo "server.sh: $build/$program not built" >&2; exit 2; }
done
for tool in wrk nginx; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "server.sh: $tool missing (scripts/setup.sh test installs it)" >&2; exit 2; }
done
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers read the static copies as another user when started by root
server="" nginx_pid="" holder=""
stop_server() { [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }; server=""; }
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  stop_server
  [ -z "$nginx_pid" ] || kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_server WORKERS: murko-server on a free port of 127.0.0.1 ($port), its table in $work/db.
start_server() {
  TMPDIR="$work" "$build/murko-server" --listen 127.0.0.1:0 --database "sqlite:$work/db" \
    --secret-file "$work/secret" --workers "$1" --queue "$((4 * $1))" --pace-check off --log-requests off 2>"$work/server.log" &
  server=$!
  for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/|\1|p' "$work/server.log")
  [ -n "$port" ] || { echo "server.sh: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
}

# nginx serving the answers' bytes from $work/static on a free port ($nginx_port).
start_nginx() {
  nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$work/nginx"
  cat >"$work/nginx/nginx.conf" <<EOF
worker_processes $cores;
worker_rlimit_nofile 65536;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 16384; }
http {
  access_log off;
  default_type application/json;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$nginx_port; root $work/static; }
}
EOF
  PATH="$PATH:/usr/sbin" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' 2>>"$work/nginx/error.log" &
  nginx_pid=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/page" >/dev/null && return; sleep 0.1; done
  echo "server.sh: nginx did not start" >&2; cat "$work/nginx/error.log" >&2; exit 1
}

# measure URL CONNECTIONS: "RATE P99_MS" from wrk, after a second of the same load that opens
# the connections (so that neither server's figure holds the storm of connections at the start).
measure() {
  wrk -t2 -c"$2" -d1s "$1" >/dev/null 2>&1 || true
  wrk -t2 -c"$2" -d"${seconds}s" --latency "$1" >"$work/wrk.txt" 2>&1 || true
  awk '$1 == "Requests/sec:" { rps = $2 }
       $1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) sub(/ms/, "", v); else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 } p = v }
       END { printf "%.0f %.2f\n", rps, p }' "$work/wrk.txt"
}
verdict() { awk -v ok="$1" 'BEGIN { print ok ? "met" : "**missed**" }'; }
row() { printf '| %s | %s | %s | %s | %s |\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

"$build/murko_server_client" fill "$work"
start_server "$cores"
today=$(date -u +%F)
reads=("scores-first /api/scores" "scores-deep /api/scores?offset=900"
  "daily /api/scores?daily=$today" "page /" "run /api/runs/0000000000000007")
mkdir -p "$work/static"
for read in "${reads[@]}"; do
  set -- $read
  curl -sf "http://127.0.0.1:$port$2" -o "$work/static/$1" || { echo "server.sh: GET $2 failed" >&2; exit 1; }
done
start_nginx

for connections in 64 1024; do
  for read in "${reads[@]}"; do
    set -- $read
    read -r ours ours_p99 < <(measure "http://127.0.0.1:$port$2" "$connections")
    read -r theirs theirs_p99 < <(measure "http://127.0.0.1:$nginx_port/$1" "$connections")
    r=$(ratio "$ours" "$theirs") p=$(ratio "$ours_p99" "$theirs_p99")
    [ "$connections" = 64 ] && [ "$1" = scores-first ] && plain_nginx=$theirs
    row "GET $2 ($(stat -c %s "$work/static/$1") bytes), $connections connections" \
      "$ours requests/s, p99 $ours_p99 ms" "nginx: $theirs requests/s, p99 $theirs_p99 ms" \
      ">= $read_ratio x, p99 <= $p99_ratio x" \
      "$r x, p99 $p x: $(verdict "$(awk -v r="$r" -v p="$p" -v t="$read_ratio" -v q="$p99_ratio" 'BEGIN { print (r >= t && p <= q) }')")"
  done
done

"$build/murko_server_client" hold "$port" 1000 10000 "$((seconds + 30))" >"$work/hold.txt" &
holder=$!
sleep 20  # every connection opened and the idle ones answered once
read -r loaded loaded_p99 < <(measure "http://127.0.0.1:$port/api/scores" 64)
rss_mb=$(awk '$1 == "VmRSS:" { printf "%.0f", $2 / 1024 }' "/proc/$server/status")
wait "$holder" || true
holder=""
r=$(ratio "$loaded" "$plain_nginx")
row "GET /api/scores, 64 connections, 1,000 slow and 10,000 idle held" "$loaded requests/s, p99 $loaded_p99 ms" \
  "nginx unloaded: $plain_nginx requests/s; $(cat "$work/hold.txt")" ">= $loaded_ratio x" \
  "$r x: $(verdict "$(awk -v r="$r" -v t="$loaded_ratio" 'BEGIN { print (r >= t) }')")"
row "the server's memory meanwhile" "$rss_mb MB resident" "-" "< $loaded_rss_mb MB" "$(verdict "$((rss_mb < loaded_rss_mb))")"

"$build/murko_server_client" runs "$work" "$port" "$runs" "$build/murko" >"$work/runs.txt"
read -r _ _ _ _ _ seconds_all _ _ _ per_core < <(head -1 "$work/runs.txt")
read -r _ alone _ verified _ replay < <(tail -1 "$work/runs.txt")
stop_server
start_server 1
"$build/murko_server_client" runs "$work" "$port" "$runs" "$build/murko" >"$work/runs1.txt"
read -r _ _ _ _ _ seconds_one _ _ _ _ < <(head -1 "$work/runs1.txt")
scaled=$(awk -v one="$seconds_one" -v all="$seconds_all" 'BEGIN { printf "%.2f", one / all }')
row "verified runs, level 9, 19,652 frames" "$per_core runs/s a core" "$runs runs in $seconds_all s, $cores workers" ">= $runs_per_core runs/s a core" "$(verdict "$(awk -v r="$per_core" -v t="$runs_per_core" 'BEGIN { print (r >= t) }')")"
row "verified runs a second, $cores workers against 1" "$scaled x" "$runs runs in $seconds_one s at 1 worker" ">= $scaling x" "$(verdict "$(awk -v r="$scaled" -v t="$scaling" 'BEGIN { print (r >= t) }')")"
row "a verification against the game alone" "$replay x" "alone $alone s, verified $verified s" ">= $replay_ratio x" "$(verdict "$(awk -v r="$replay" -v t="$replay_ratio" 'BEGIN { print (r >= t) }')")"
