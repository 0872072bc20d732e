# The demo account queries its car's violations from the query tab and opens the details, then
# the car tab's rescue page lists the car's rescue numbers from the local service.
source "$(dirname "$0")/common.bash"

script='settle\ntab 预约查询\ntap 违章查询\nexpect 沪A12345 10\ntap 提交\nexpect 违章查询详情 20\nexpect 上海市黄浦区中山东一路南京东路口 10\nback\nback\ntab 爱车\ntap 紧急救援\nexpect \"保险公司 (点击拨打救援电话)\" 20\nexpect 安和财产保险 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "violations script exited $RC"; }
expect_in "$WORK/out" 'page: RescueViewController "紧急救援"'
expect_in "$WORK/out" "上海示范4S店"
expect_in "$WORK/out" "联系电话：4008205566"   # the brand's hotline, a number a person could dial
echo ok
