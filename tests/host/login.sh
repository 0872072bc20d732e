# The demo account logs in through the login page; the password never shows on screen.
source "$(dirname "$0")/common.bash"

cat > "$WORK/deploy.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>demoAccountPassword</key>
	<string>Secret-4711</string>
</dict>
</plist>
PLIST

script='expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID volma\ntype password Secret-4711\nscreen\ntap loginButton\nexpect 我的 10\nsettle\ndefaults VOLMAisLogin\ndefaults conversationID\n'
run_volma --home "$WORK/home" --deployment "$WORK/deploy.plist" --script - < <(printf "$PAST_GUIDE$script")
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "login script exited $RC"; }
expect_in "$WORK/out" "page: userLoginViewController"
expect_in "$WORK/out" 'TextField #password'
if grep -qF "Secret-4711" "$WORK/out" "$WORK/err"; then fail "the password was shown"; fi
expect_in "$WORK/out" 'VOLMAisLogin = "1"'
# The session id is masked by the defaults command.
if grep -E '^conversationID = "[^*]' "$WORK/out"; then fail "the session id was shown"; fi
[ -f "$WORK/home/Documents/login.data" ] || fail "no profile file after the login"

# The built-in service kept the session outside the app's folders, for the owner only.
state="$WORK/home/service/state.json"
[ -f "$state" ] || fail "no state file after the login"
[ "$(stat -c %a "$state")" = 600 ] || fail "the state file is not 0600"
if grep -qF "Secret-4711" "$state"; then fail "the password is in the state file"; fi

# A second start continues that session: no logout alert, the world's commands answer.
script='expect 首页 20
inbox
world car 30.5 120.25
settle
screen
defaults VOLMAisLogin
'
run_volma --home "$WORK/home" --deployment "$WORK/deploy.plist" --script - < <(printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "second start exited $RC"; }
expect_in "$WORK/out" "(no texts)"
expect_in "$WORK/out" "stands at 30.5, 120.25"
expect_in "$WORK/out" 'VOLMAisLogin = "1"'
if grep -qF "账号已退出" "$WORK/out"; then fail "the second start logged the user out"; fi
echo ok
