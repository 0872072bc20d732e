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

script='expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID volma\ntype password Secret-4711\nscreen\ntap loginButton\nexpect 我的 10\nwait 1\ndefaults VOLMAisLogin\ndefaults conversationID\n'
run_volma --home "$WORK/home" --deployment "$WORK/deploy.plist" --script - < <(printf "$PAST_GUIDE$script")
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "login script exited $RC"; }
expect_in "$WORK/out" "page: userLoginViewController"
expect_in "$WORK/out" 'TextField #password'
if grep -qF "Secret-4711" "$WORK/out" "$WORK/err"; then fail "the password was shown"; fi
expect_in "$WORK/out" 'VOLMAisLogin = "1"'
# The session id is masked by the defaults command.
if grep -E '^conversationID = "[^*]' "$WORK/out"; then fail "the session id was shown"; fi
[ -f "$WORK/home/Documents/login.data" ] || fail "no profile file after the login"
echo ok
