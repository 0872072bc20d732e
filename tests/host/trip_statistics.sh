# The demo account opens the trip statistics from the driving-behaviour page: the day page shows
# today's trips, the week page its charts (swiped to the distance page), the month page its own.
source "$(dirname "$0")/common.bash"

script='settle\ntab 爱车\ntap 行程分析\nexpect 行程统计 10\ntap statisticsButton\nexpect 本日行驶 10\nscroll tableView 300\nexpect 07:52-08:31 10\nshot %s\nsegment mySegmented 1\nexpect 本周油费 10\nexpect 本周驾驶习惯良好 10\nswipe myScrollView 2\nexpect 本周里程 10\nscreen\nsegment mySegmented 2\nexpect 本月油费 10\nexpect 本月油耗低于全国车友平均水平 10\nshot %s\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script" "$WORK/day.png" "$WORK/month.png")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "trip statistics script exited $RC"; }
expect_in "$WORK/out" 'page: WeekParentViewController "行程统计"'
expect_in "$WORK/out" '前一周'
[ -s "$WORK/day.png" ] || fail "no picture of the day page"
[ -s "$WORK/month.png" ] || fail "no picture of the month page"
echo ok
