# The demo driver's home tab: the login brings the car's report and a pull asks for it again; a
# tile that opens the car's status, and a tile added on the favourites pages.
source "$(dirname "$0")/common.bash"

script='expect 打败全国72％的车主 20\nsettle\npull myscrollView\nexpect 打败全国72％的车主 20\nexpect 总里程:12345km 5\nsettle\ntap 车辆状态\nexpect 最后上报时间: 20\nback\ntap addButton\ntap 爱车\ntap 导航\nback\nback\nexpect 导航 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "home page script exited $RC"; }
expect_in "$WORK/out" 'page: HomePageViewController'
expect_in "$WORK/out" "7.9L"
expect_in "$WORK/out" "6.0％"
echo ok
