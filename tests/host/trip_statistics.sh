# The demo account opens the trip statistics from the driving-behaviour page: the day page shows
# today's trips from the local service.
source "$(dirname "$0")/common.bash"

script='expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID volma\ntype password volma2026\ntap loginButton\nexpect 我的 10\nwait 1\ntab 爱车\ntap 行程分析\nexpect 行程统计 10\ntap statisticsButton\nexpect 本日行驶 10\nscroll tableView 300\nexpect 07:52-08:31 10\nshot %s\nscreen\n'
run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE$script" "$WORK/day.png")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "trip statistics script exited $RC"; }
expect_in "$WORK/out" 'page: WeekParentViewController "行程统计"'
[ -s "$WORK/day.png" ] || fail "no picture of the page"
echo ok
