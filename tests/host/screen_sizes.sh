# Every screen size the app is used with (320×480, 320×568, 375×667, 414×736): the home page with
# the driver's figures, the week and month charts paged to their last chart, the maintenance
# booking form scrolled to its end and its submit button, and the data-plan page opened from the home page's
# reminder up to its top-up button. Each walk runs on its own and every failure is listed.
source "$(dirname "$0")/common.bash"

# walk NAME SIZE HOME: runs the script on standard input at that screen size and home folder.
walk() {
  run_volma --screen "$2" --home "$3" --script -
  if [ "$RC" != 0 ]; then
    FAILED+=("$1 at $2: $(tail -n 3 "$WORK/err" | tr '\n' ' ')")
  fi
}

home_and_charts='settle\npull myscrollView\nexpect 打败全国72％的车主 20\nexpect 总里程:12345km 5\nexpect 急刹车 5\ntap 详细分析\nexpect 行程统计 10\ntap statisticsButton\nexpect 本日行驶 10\nsegment mySegmented 1\nexpect 本周油费 10\nswipe myScrollView 3\nexpect 本周平均分 10\nswipe myScrollView 0\nexpect 本周油费 10\nsegment mySegmented 2\nexpect 本月油费 10\nswipe myScrollView 4\nexpect 本月百公里油耗 10\nscreen\n'
booking='settle\ntab 预约查询\ntap 保养维修预约\nexpect 上海示范4S店 20\nscroll appointTable bottom\ntap 提交\nexpect 请选择预约时间 10\nalert 0\n'
# A second start of a logged-in user: the day's data-plan reminder, then its page.
data_plan='expect 首页 20\nexpect 请及时充值 20\ntap 立即查看\nexpect "已用流量:768 M" 20\ntap 我要加流量\nsettle\n'

for size in 320x480 320x568 375x667 414x736; do
  walk "home and charts" "$size" "$WORK/charts-$size" < <(demo_login; printf "$home_and_charts")
  walk "booking form" "$size" "$WORK/booking-$size" < <(demo_login; printf "$booking")
  walk "data plan" "$size" "$WORK/booking-$size" < <(printf "$data_plan")
done

fail_if_any walks failed
echo ok
