# The day's reminder: a logged-in start shows the demo car's data-plan reminder once the phone
# is located; "取消" keeps it away for the rest of the day, so a third start shows none.
source "$(dirname "$0")/common.bash"

script='settle\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "login run exited $RC"; }
if grep -qF "请及时充值" "$WORK/out"; then fail "a reminder showed while logged out"; fi

run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\nexpect 您的Movaro流量本月已使用75%%，请及时充值 20\nscreen\nalert 0\ndefaults flowWarnningTime\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "second start exited $RC"; }
expect_in "$WORK/out" "立即查看"
day=$(date -u +%Y-%m-%d)
expect_in "$WORK/out" "flowWarnningTime = \"$day\""

run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\nsettle\nscreen\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "third start exited $RC"; }
if grep -qF "请及时充值" "$WORK/out"; then fail "the reminder came again the same day"; fi
echo ok
