# The demo member orders an agency service from the booking tab: the member dealer and its
# services come from the local service, a chosen service shows its two fees.
source "$(dirname "$0")/common.bash"

script='settle\ntab 预约查询\ntap 代办预约\nexpect 上海示范4S店 20\ntap 服务类型\nexpect 请选择 10\ntap 年检代办\nexpect 80元 10\nexpect 150元 10\nscreen\nback\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "agency script exited $RC"; }
expect_in "$WORK/out" 'page: VQScheduleController "代办预约"'
expect_in "$WORK/out" "年检代办"
echo ok
