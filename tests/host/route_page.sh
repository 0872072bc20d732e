# The demo account opens the route page from the car tab: typing a place lists the suggestions
# of the local service's gazetteer; a chosen place and "导航" ask for the route preference. A
# call to the hotline ends after a few seconds and the route the call centre prepared is planned.
source "$(dirname "$0")/common.bash"

script='settle\ntab 爱车\ntap 导航\nscreen\nexpect 请输入目的地 10\ntype 请输入目的地 人民\nexpect 人民广场 10\nscreen\ntap 人民公园\ntap 导航\nexpect 请选择算路方式 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "route page script exited $RC"; }
expect_in "$WORK/out" 'page: BDMPViewController'
expect_in "$WORK/out" '人民公园'
expect_in "$WORK/out" '上海市黄浦区'
if grep -qF '人民大道' "$WORK/out"; then fail "a place without a city was listed"; fi
echo ok
