# A service that reports the car at no place on earth (1e30) is a reply without a position: the
# find-car page says "无法获取车辆位置" at once, within a memory cap, instead of drawing the map's
# streets without end.
source "$(dirname "$0")/common.bash"
data="$(dirname "$0")/../../simulator/service/data/world.json"
sed 's/"lat": 31.2352,/"lat": 1e30,/; s/"lon": 121.48,/"lon": 1e30,/' "$data" >"$WORK/world.json"
grep -q '"lat": 1e30' "$WORK/world.json" || fail "no car position to change in $data"

start_service --data "$WORK/world.json"

# A memory cap, so that a map without end fails quickly: the sanitizers reserve more address
# space than any cap allows and watch the resident size themselves instead.
# The whole of ldd's list is read before it is matched: under pipefail, grep -q leaving early
# could end ldd with SIGPIPE and choose the wrong branch.
libs=$(ldd "$VOLMA")
if [[ "$libs" == *libasan* || "$libs" == *libtsan* ]]; then
  cap=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=3000"
    "TSAN_OPTIONS=${TSAN_OPTIONS:+$TSAN_OPTIONS }hard_rss_limit_mb=3000")
else
  cap=(prlimit --as=3000000000)
fi
set +e
"${cap[@]}" "$VOLMA" --home "$WORK/home" --socket "$SOCKET_AT" --http "$HTTP_AT" --script - \
  < <(demo_login; printf 'settle\ntab 爱车\ntap 车辆位置\nexpect 无法获取车辆位置 20\nscreen\n') >"$WORK/out" 2>"$WORK/err"
RC=$?
set -e
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "find car against a car off the earth exited $RC"; }
expect_in "$WORK/out" 'page: findCarViewController "车辆位置"'
expect_in "$WORK/out" 'pins 0'
echo ok
