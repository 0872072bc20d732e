# Through the screens people judge the app by (guide, home, the three menus, login, the car's
# status and its position on the map) the bundle holds every picture the pages ask for: the
# screen report lists no missing image, and each screen saves as a picture with no image drawn
# as a labelled placeholder box.
source "$(dirname "$0")/common.bash"

if [ "${VOLMA_HOST_GUIDE:-0}" = 1 ]; then
  GUIDE="expect guide_0 10\nscreen\nshot $WORK/guide.png\nswipe - 3\ntap guide_3\n"
else
  GUIDE=''
fi
script="expect 首页 20\nsettle\nscreen\nshot $WORK/home.png\n"
script+="tab 爱车\nexpect 行程分析 10\nshot $WORK/car.png\ntab 预约查询\nexpect 代办预约 10\nshot $WORK/query.png\n"
script+="tab 我的\nexpect 个人中心 10\nshot $WORK/mine.png\ntap 个人中心\nexpect 忘记密码 10\nshot $WORK/login.png\n"
script+="$(demo_sign_in)\nsettle\n"
script+="tab 爱车\ntap 车辆状态\nexpect 最后上报时间: 20\nshot $WORK/status.png\n"
script+="tap mySegmentedControl\nexpect 12346公里 10\nshot $WORK/instruments.png\nback\n"
script+="tap 车辆位置\nexpect 801m 20\nshot $WORK/map.png\nscreen\n"
run_volma --home "$WORK/home" --script - < <(printf "$GUIDE$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "artwork script exited $RC"; }
expect_in "$WORK/out" 'page: findCarViewController "车辆位置"'
if grep -q "missing images:" "$WORK/out"; then
  grep "missing images:" "$WORK/out" | tail -1 >&2
  fail "the bundle lacks pictures the pages ask for"
fi
for shot in home car query mine login status instruments map; do
  [ -s "$WORK/$shot.png" ] || fail "no picture of $shot"
done
if grep -q "placeholder boxes:" "$WORK/out"; then
  grep "placeholder boxes:" "$WORK/out" >&2
  fail "a screen shows images as placeholder boxes"
fi
echo ok
