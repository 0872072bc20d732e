# The demo account finds its car from the car tab: the car stands about 800 m from the phone at
# People's Square, so the page shows the distance, the address on the marker and a walking
# route; the remarks button opens the remarks page.
source "$(dirname "$0")/common.bash"

script='settle\ntab 爱车\ntap 车辆位置\nexpect 801m 20\nexpect 上海市黄浦区人民大道200号 10\nscreen\ntap remaskButton\nexpect 请输入备注信息 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "find car script exited $RC"; }
expect_in "$WORK/out" 'page: findCarViewController "车辆位置"'
expect_in "$WORK/out" 'page: remaksViewController'
echo ok
