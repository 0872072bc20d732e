# A fresh start reaches the tab bar; failures and bad usage give their exit codes.
source "$(dirname "$0")/common.bash"

run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE"'expect 首页 20\nscreen\nservice\n')
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "fresh start exited $RC"; }
expect_in "$WORK/out" "tabs: [0] 首页*"
expect_in "$WORK/out" "socket 127.0.0.1:"
expect_in "$WORK/out" "(built-in)"

# A missing target fails with the line named and the candidates listed; nothing after it runs.
printf '# a comment\nexpect 首页 20\ntap 不存在的按钮\nscreen\n' > "$WORK/missing.txt"
run_volma --home "$WORK/home" --script "$WORK/missing.txt"
[ "$RC" = 1 ] || fail "missing target exited $RC"
expect_in "$WORK/err" "missing.txt:3: tap 不存在的按钮: not found; on screen:"
expect_in "$WORK/err" "\"我的\""
if grep -qF "tabs:" "$WORK/out"; then fail "the script went on after a failure"; fi

# An expect that never holds fails.
run_volma --home "$WORK/home" --script - < <(printf 'expect 从来没有的字 0.5\n')
[ "$RC" = 1 ] || fail "failed expect exited $RC"
expect_in "$WORK/err" "stdin:1: expect"

# Bad usage: an unknown command, a bad option.
run_volma --home "$WORK/home" --script - < <(printf 'dance\n')
[ "$RC" = 2 ] || fail "unknown command exited $RC"
run_volma --screen big --script /dev/null
[ "$RC" = 2 ] || fail "bad option exited $RC"
echo ok
