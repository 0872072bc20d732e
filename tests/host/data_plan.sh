# The demo account opens its data plan from the query tab: three quarters of the card's plan
# are used; the top-up button opens the partner's page for the card with a signed query.
source "$(dirname "$0")/common.bash"

script='settle\ntab 预约查询\ntap 流量查询\nexpect "已用流量:768 M" 20\nexpect "剩余流量:256 M" 10\nexpect "75 %%" 10\nscreen\ntap addFlowButton\nsettle\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "data plan script exited $RC"; }
expect_in "$WORK/out" 'page: VQFlowQueryController "流量查询"'
expect_in "$WORK/out" '75 %'
echo ok
