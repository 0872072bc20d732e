# The demo member orders an agency service from the booking tab: the member dealer and its
# services come from the local service, a chosen service shows its two fees. The fifth service
# lies below the list's box until the list is scrolled (past its end: it stops at the last row);
# fields and labels that share an outlet name are reached as NAME#N.
source "$(dirname "$0")/common.bash"

script='settle\ntab 预约查询\ntap 违章查询\nexpect 沪A12345 10\nclear appointField#4\nscreen\nback\n'
script+='tap 代办预约\nexpect 上海示范4S店 20\ntype appointField#2 13912345678  # the phone\n'
script+='tap appointNameLab#4\nexpect 请选择 10\nscroll listView 1000\nscreen\ntap 上牌代办\nexpect 200元 10\nexpect 300元 10\nscreen\n'
# Last, as it fails: an ambiguous target lists each candidate under the name that picks it alone.
script+='type appointField 1\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 1 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "agency script exited $RC, not 1 for its last line"; }
expect_in "$WORK/err" 'type appointField: ambiguous, 7 candidates:'
expect_in "$WORK/err" 'appointField#2: TextField #appointField "13912345678"'
expect_in "$WORK/out" 'page: VQScheduleController "代办预约"'
expect_in "$WORK/out" 'TextField #appointField "13912345678"'
# Scrolled past the end, the list rests with its last row at the bottom of the box.
expect_in "$WORK/out" 'TableView offset 52'
expect_in "$WORK/out" 'Label "上牌代办"'
expect_in "$WORK/out" 'TextField #appointField "上牌代办" disabled'
# Only the fourth of the violation query's fields was emptied.
[ "$(grep -c 'TextField #appointField "000001"' "$WORK/out")" = 1 ] || fail "clear appointField#4 emptied another field"
echo ok
