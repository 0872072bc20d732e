# The demo driver's home tab: the panel from the car's report as soon as the login on the 我的
# tab is done (and again after a pull), a tile that opens the car's status, and a tile added on
# the favourites pages.
source "$(dirname "$0")/common.bash"

script='expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID volma\ntype password volma2026\ntap loginButton\nexpect 我的 10\ntab 首页\nexpect 打败全国72％的车主 20\nexpect 总里程:12345km 5\npull myscrollView\nwait 1\ntap 车辆状态\nexpect 最后上报时间: 20\nback\ntap addButton\ntap 爱车\ntap 导航\nback\nback\nexpect 导航 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "home page script exited $RC"; }
expect_in "$WORK/out" 'page: HomePageViewController'
expect_in "$WORK/out" "7.9L"
expect_in "$WORK/out" "6.0％"
echo ok
