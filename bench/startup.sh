#!/usr/bin/env bash
# Start-up figures: volma's second start with the same home folder (past the guide, no skin) up to
# the tab bar, and the local service's start up to both ports listening. Absolute figures (wall
# time, CPU time, peak memory); nothing to compare them with.
#   bench/startup.sh <volma> <volma-service> [runs]
set -euo pipefail
VOLMA="$1"
SERVICE="$2"
RUNS="${3:-5}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/volma-startup.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
[ -x /usr/bin/time ] || { echo "startup: needs /usr/bin/time" >&2; exit 1; }

# The first start goes past the guide pages (when the build has them) and stores the settings.
past_guide=''
if [ -e "$(dirname "$0")/../app/OpenViewController.cpp" ] || [ "${VOLMA_HOST_GUIDE:-0}" = 1 ]; then
  past_guide='expect guide_0 10\nswipe - 3\ntap guide_3\n'
fi
printf "${past_guide}expect 首页 20\nquit\n" | "$VOLMA" --home "$WORK/home" --script - >"$WORK/first" 2>&1 ||
  { cat "$WORK/first" >&2; echo "startup: the first start failed" >&2; exit 1; }

# One line per run: wall seconds, user seconds, system seconds, peak KiB.
summarise() {  # NAME FILE
  sort -n -k1 "$2" | awk -v name="$1" '{ w[NR]=$1; c[NR]=$2+$3; m[NR]=$4 }
    END { mid=int((NR+1)/2); printf "summary %s (median of %d): %.0f ms wall, %.0f ms CPU, %.1f MiB peak\n",
          name, NR, w[mid]*1000, c[mid]*1000, m[mid]/1024 }'
}

for _ in $(seq "$RUNS"); do
  printf 'expect 首页 20\nquit\n' |
    /usr/bin/time -f '%e %U %S %M' -a -o "$WORK/volma" "$VOLMA" --home "$WORK/home" --script - >"$WORK/out" 2>&1 ||
    { cat "$WORK/out" >&2; echo "startup: the second start failed" >&2; exit 1; }
done
summarise "volma second start to the tab bar" "$WORK/volma"

# The service: from exec to its HTTP port line (then stopped; its CPU and peak cover the start).
for _ in $(seq "$RUNS"); do
  rm -f "$WORK/ports"
  t0=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$WORK/svc-usage" "$SERVICE" >"$WORK/ports" 2>/dev/null &
  pid=$!
  until grep -q '^http ' "$WORK/ports" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || { echo "startup: the service did not start" >&2; exit 1; }
    sleep 0.002
  done
  t1=$(date +%s%N)
  pkill -TERM -P "$pid" || true
  wait "$pid" || true
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b-a)/1e9 }') $(cat "$WORK/svc-usage")" >>"$WORK/service"
done
summarise "volma-service start to listening" "$WORK/service"
