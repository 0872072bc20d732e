# The logged-in demo account opens the web pages of the mine tab: each page's load ends by
# itself, so no loading indicator stays on screen.
source "$(dirname "$0")/common.bash"

script='expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID volma\ntype password volma2026\ntap loginButton\nexpect 我的 10\nwait 1\ntap 活动查看\nexpect /msglist?type=3 10\nwait 1\nscreen\nback\ntap 我的蓝币\nexpect 任务说明 10\ntap 任务说明\nexpect /integral 10\nwait 1\nscreen\n'
run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "web pages script exited $RC"; }
expect_in "$WORK/out" 'page: VQActivitController "活动查看"'
expect_in "$WORK/out" 'page: VQTaskExplainController "蓝币任务说明"'
if grep -E 'WebView .* loading|ActivityIndicator .*animating' "$WORK/out" >&2; then
  fail "a web page still loading"
fi
echo ok
