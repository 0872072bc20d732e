# The day's reminder: a logged-in start shows the demo car's data-plan reminder once the phone
# is located; "取消" keeps it away for the rest of the day, so a third start shows none.
source "$(dirname "$0")/common.bash"

script='expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID volma\ntype password volma2026\ntap loginButton\nexpect 我的 10\nwait 1\n'
run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "login run exited $RC"; }
if grep -qF "请及时充值" "$WORK/out"; then fail "a reminder showed while logged out"; fi

run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\nexpect 您的Movaro流量本月已使用75%%，请及时充值 20\nscreen\nalert 0\ndefaults flowWarnningTime\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "second start exited $RC"; }
expect_in "$WORK/out" "立即查看"
day=$(date -u +%Y-%m-%d)
expect_in "$WORK/out" "flowWarnningTime = \"$day\""

run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\nwait 3\nscreen\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "third start exited $RC"; }
if grep -qF "请及时充值" "$WORK/out"; then fail "the reminder came again the same day"; fi
echo ok
