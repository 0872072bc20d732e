# The commands for what a person does beyond taps: a long press puts the home tiles into their
# editing mode, a scroll to the bottom of the points history loads its next page, and settle
# waits until a web page has loaded. Wrong arguments are usage errors.
source "$(dirname "$0")/common.bash"

script='press 违章查询\nscreen\ntab 我的\ntap 我的蓝币\nsettle\nsegment segmenetcontrol 明细\nsettle\nscreen\nscroll tableView bottom\nsettle\nscroll tableView bottom\nsettle\nscreen\nback\ntap 活动查看\nsettle\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "commands script exited $RC"; }
# The long press: every tile shakes with its delete mark and takes no taps.
expect_in "$WORK/out" 'MyButton "违章查询" disabled'
expect_in "$WORK/out" 'Button #deleteButton'
# The history's second page (its last record) after the scroll to the bottom, not before.
[ "$(grep -c '08:26:00' "$WORK/out")" = 1 ] || fail "the history's next page did not load once"
# Settled: the activity page shows the content server's text and is done loading.
expect_in "$WORK/out" '"• 冬季爱车免费检测'
if grep -E 'WebView .* loading|ActivityIndicator .*animating|settle: still busy' "$WORK/out" >&2; then
  fail "settle returned while the page was still busy"
fi

for bad in 'settle -1' 'settle soon' 'press' 'scroll - top'; do
  run_volma --home "$WORK/home" --script - < <(printf '%s\n' "$bad")
  [ "$RC" = 2 ] || { cat "$WORK/err" >&2; fail "\"$bad\" exited $RC, not 2"; }
done
# A usage error gives the form `help` lists; a group's word without one of its own, every form
# of the group.
run_volma --home "$WORK/home" --script - < <(printf 'help\n')
[ "$RC" = 0 ] || fail "help exited $RC"
cp "$WORK/out" "$WORK/help"
while IFS='|' read -r bad form; do
  expect_in "$WORK/help" "  ${form%% | *}"
  run_volma --home "$WORK/home" --script - < <(printf '%s\n' "$bad")
  [ "$RC" = 2 ] || fail "\"$bad\" exited $RC, not 2"
  expect_in "$WORK/err" "stdin:1: usage: $form"
done <<'CASES'
world car 1|world car LAT LON
swipe - x|swipe TARGET|- N
expect a b c|expect TEXT [SECONDS]
kit|kit pick FILE | kit cancel | kit scan CODE | kit move LAT LON
CASES
echo ok
