# A tour of the whole app in one session, the run the thread checks (scripts/tsan --all) lean on:
# the demo login, every row of the three menu tabs, a maintenance booking, the day's sign-in and
# the booking's cancel, each answered by the local service over the real threads (the HTTP
# worker, the background queue, the service's threads).
source "$(dirname "$0")/common.bash"

rows() {  # TAB ROW... : opens each row of the tab and comes back
  local tab=$1
  shift
  for row in "$@"; do printf 'tab %s\ntap %s\nsettle\nback\nsettle\n' "$tab" "$row"; done
}
script="$(rows 爱车 行程分析 车辆状态 车辆位置 导航 泊车指引 紧急救援)\n"
script+="$(rows 预约查询 代办预约 违章查询 4S店查询 流量查询)\n"
script+="$(rows 我的 个人中心 活动查看 消息中心 意见反馈 系统设置)"
# The sign-in.
script+='\ntab 我的\ntap 我的蓝币\nexpect "+ 签到" 20\ntap "+ 签到"\nexpect 130 10\nback\n'
# A booking, then its cancel on the bookings page the booking ends on.
script+='tab 预约查询\ntap 保养维修预约\nexpect 上海示范4S店 20\ntap 预约时间\ntap 确定\nexpect slot0 20\ntap slot0\nexpect 08:30:00 10\ntap 保养里程\ntap 每5000公里\ntap 提交\nexpect 预约成功,稍后工作人员会联系您! 20\nalert 0\nexpect 我的保养/维修预约 10\nexpect 网点电话 10\ntap cancelButton\nexpect 取消预约成功! 20\nalert 0\nsettle\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "%b" "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "whole app script exited $RC"; }
expect_in "$WORK/out" 'page: VQMyMaintainAppointController'
echo ok
