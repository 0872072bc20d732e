# The day page of the trip statistics on every screen size the app is used with: at the wider
# screens the day's trips show without a scroll; on each, the list dragged to its end shows the
# day's last trip. Each size runs on its own and every failure is listed.
source "$(dirname "$0")/common.bash"

open_day='settle\ntab 爱车\ntap 行程分析\nexpect 行程统计 10\ntap statisticsButton\nexpect 42.0km 10\n'
at_once='expect 本日行驶轨迹 1\nexpect 07:52-08:31 1\n'
to_end='scroll tableView bottom\nexpect 12:10-12:34 5\nshot %s\n'

for size in 320x480 320x568 375x667 414x736; do
  first=''
  case "$size" in 375x667 | 414x736) first="$at_once" ;; esac
  run_volma --screen "$size" --home "$WORK/home-$size" --script - \
    < <(demo_login; printf "$open_day$first$to_end" "$WORK/day-$size.png")
  if [ "$RC" != 0 ]; then
    FAILED+=("$size: $(tail -n 3 "$WORK/err" | tr '\n' ' ')")
  elif [ ! -s "$WORK/day-$size.png" ]; then
    FAILED+=("$size: no picture")
  fi
done

fail_if_any sizes failed
echo ok
