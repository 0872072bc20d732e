# The demo account books a maintenance visit from the booking tab: the form refuses a booking
# without a time, then takes a day on the picker, a slot and a mileage package, sends it, and
# leads to the own bookings, where the demo repairs are listed.
source "$(dirname "$0")/common.bash"

script='settle\ntab 预约查询\ntap 保养维修预约\nexpect 上海示范4S店 20\ntap 提交\nexpect 请选择预约时间 10\nalert 0\ntap 预约时间\ntap 确定\nexpect slot0 20\ntap slot0\nexpect 08:30:00 10\ntap 保养里程\ntap 每5000公里\ntap 提交\nexpect 预约成功,稍后工作人员会联系您! 20\nalert 0\nexpect 我的保养/维修预约 10\nexpect 网点电话 10\nsegment segmenetcontrol 1\nexpect 发动机冷启动抖动 10\nback\nsegment segmenetcontrol 1\nexpect 客户姓名 10\nshot %s\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script" "$WORK/repair.png")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "booking script exited $RC"; }
expect_in "$WORK/out" 'page: VQMaintainQueryController "保养/维修预约"'
[ -s "$WORK/repair.png" ] || fail "no picture of the repair form"
# The booking is kept by the local service.
grep -q '"FAULT_DESC": *"每5000公里,"' "$WORK/home/service/state.json" || fail "no booking kept"
echo ok
