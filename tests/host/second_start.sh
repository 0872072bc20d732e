# A second start with the same home folder keeps what the app stored, but not the first run's
# service ports: they live only in the volatile layer.
source "$(dirname "$0")/common.bash"

run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE"'expect 首页 20\nservice\n')
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "first start exited $RC"; }
port1=$(sed -n 's/^socket 127.0.0.1:\([0-9]*\).*/\1/p' "$WORK/out")
[ -n "$port1" ] || fail "no port in the first run"
prefs=$(ls "$WORK/home/Library/Preferences/"*.plist 2>/dev/null | head -1)
[ -n "$prefs" ] || fail "the first run stored no defaults"
expect_in "$prefs" "MAIN_MENU"
if grep -qF "<string>$port1</string>" "$prefs"; then fail "the run's port was stored"; fi

if grep -qF "defaultsFromPlistNamed" "$WORK/err"; then fail "log lines echoed without --log"; fi

run_volma --log --home "$WORK/home" --script - < <(printf 'expect 首页 20\nscreen\nservice\n')
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "second start exited $RC"; }
# --log echoes the app's log; the version reply shows as its size, code and keys.
expect_in "$WORK/err" "defaultsFromPlistNamed"
grep -qE '^检查更新：[0-9]+ bytes, errCode [0-9]+, keys errCode' "$WORK/err" || fail "no version reply summary"
expect_in "$WORK/out" "tabs: [0] 首页*"
if grep -qF "#guide_" "$WORK/out"; then fail "the second start showed the guide"; fi
echo ok
