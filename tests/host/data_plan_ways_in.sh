# Every way to the data-plan page leaves "我要加流量" reachable: the query tab's menu, a home
# favourite tile and, on the next start, the home page's data-plan reminder ("立即查看"). A tap
# on a button that the tab bar covers fails the script.
source "$(dirname "$0")/common.bash"

script='tab 预约查询\ntap 流量查询\nexpect "已用流量:768 M" 20\ntap 我要加流量\nback\nexpect 代办预约 10\ntab 首页\ntap addButton\nexpect 添加我的最爱 10\ntap 预约查询\ntap 流量查询\nback\nback\nexpect 首页 10\ntap 流量查询\nexpect "已用流量:768 M" 20\ntap 我要加流量\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "menu and tile run exited $RC"; }
expect_in "$WORK/out" 'page: VQFlowQueryController "流量查询"'

script='expect 首页 20\nexpect 您的Movaro流量本月已使用75%%，请及时充值 20\nalert 2\nexpect "已用流量:768 M" 20\ntap 我要加流量\nscreen\n'
run_volma --home "$WORK/home" --script - < <(printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "reminder run exited $RC"; }
expect_in "$WORK/out" 'page: VQFlowQueryController "流量查询"'
if grep -qF "tabs:" "$WORK/out"; then fail "the tab bar shows on the data-plan page"; fi
echo ok
