# The demo account opens its car's status from the car tab: the report time and the instruments
# come from the local service's car, and the warnings list what the car reports.
source "$(dirname "$0")/common.bash"

script='settle\ntab 爱车\ntap 车辆状态\nexpect 最后上报时间: 20\ntap mySegmentedControl\nexpect 12346公里 10\nscreen\nsegment mySegmentedControl 2\nexpect 车锁被手动落锁,请注意 10\nexpect 车灯未关闭 5\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "vehicle status script exited $RC"; }
expect_in "$WORK/out" 'page: ParentViewController "车辆状态"'
expect_in "$WORK/out" "已锁"
expect_in "$WORK/out" "熄火"
expect_in "$WORK/out" "车锁被手动落锁,请注意"
echo ok
