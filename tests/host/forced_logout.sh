# Two phones on one service: the demo account logs in on a second phone while the first has
# 修改手机号 open. The first phone's 提交 meets the ended session: after 确定 it shows the root
# page of 我的, logged out, with nothing turning.
source "$(dirname "$0")/common.bash"

start_service
AT=(--socket "$SOCKET_AT" --http "$HTTP_AT")

start_volma_piped --home "$WORK/first" "${AT[@]}"
run_step "$(demo_login)\n"'tab 我的\ntap 个人中心\nexpect 个人信息 10\ntap 电话号码\nexpect 修改手机号 10\n'

# The second phone logs the same account in, which ends the first one's session.
set +e
"$VOLMA" --home "$WORK/second" "${AT[@]}" --script - >"$WORK/second.out" 2>"$WORK/second.err" \
  < <(demo_login; printf 'defaults VOLMAisLogin\n')
SECOND_RC=$?
set -e
[ "$SECOND_RC" = 0 ] || { cat "$WORK/second.out" "$WORK/second.err" >&2; fail "the second phone exited $SECOND_RC"; }
expect_in "$WORK/second.out" 'VOLMAisLogin = "1"'

run_step 'type VerifiCode 123456\ntype newphone 13900000055\ntype confirmphone 13900000055\ntap 提交\nexpect 账号已退出,请重新登录 20\n'
MARK=$(wc -l <"$WORK/out")
run_step 'alert 0\nsettle 5\nscreen\ndefaults VOLMAisLogin\n'
finish_volma_piped
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "volma exited $RC"; }

tail -n +"$((MARK + 1))" "$WORK/out" >"$WORK/after"
expect_in "$WORK/after" 'page: VQMyController "我的"'
expect_in "$WORK/after" 'VOLMAisLogin = (not set)'
expect_in "$WORK/after" 'tabs: [0] 首页 [1] 爱车 [2] 预约查询 [3] 我的*'
if grep -qF 'still busy' "$WORK/after"; then cat "$WORK/after" >&2; fail "something is still busy after the logout"; fi
if grep -qF 'animating' "$WORK/after"; then cat "$WORK/after" >&2; fail "a spinner turns after the logout"; fi
if grep -qF 'alert:' "$WORK/after"; then cat "$WORK/after" >&2; fail "an alert is left on screen"; fi
# The logout took the profile with it, and nothing wrote it again.
[ ! -e "$WORK/first/Documents/login.data" ] || fail "a profile file is left after the logout"
echo ok
