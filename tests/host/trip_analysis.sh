# The demo account opens the driving-behaviour page from the car tab and finds its behaviour
# rows below the summary rows; once the home page has the car's report, the current trip shows
# its driving time.
source "$(dirname "$0")/common.bash"

script='settle\npull myscrollView\nexpect 打败全国72％的车主 20\ntab 爱车\ntap 行程分析\nexpect 行程统计 10\nexpect 8小时30分 10\nscroll tableView 400\nexpect 急加速 10\nshot %s\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script" "$WORK/trip.png")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "trip analysis script exited $RC"; }
expect_in "$WORK/out" 'page: TravelAnalysisTableViewController "行程分析"'
expect_in "$WORK/out" "急刹车"
[ -s "$WORK/trip.png" ] || fail "no picture of the page"
echo ok
