# The demo account opens its own bookings from the mine tab: 我的 → 我的预约 → 保养/维修预约 lists
# the maintenance bookings of the data file with the dealer's phone, the segment 维修预约 the
# repairs.
source "$(dirname "$0")/common.bash"

script='settle\ntab 我的\ntap 我的预约\nexpect 保养/维修预约 10\ntap 保养/维修预约\nexpect 我的保养/维修预约 20\nexpect 网点电话 10\nexpect YY20260129 10\nscreen\nsegment segmenetcontrol 1\nexpect 发动机冷启动抖动 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "my bookings script exited $RC"; }
expect_in "$WORK/out" 'page: VQMyMaintainAppointController "我的保养/维修预约"'
expect_in "$WORK/out" "021-61234567"
echo ok
