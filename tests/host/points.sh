# The demo account opens its points from the mine tab, signs in for the day (the total counts up
# and the local service's ledger keeps it), reads its place in the ranking and opens the task
# explanation, a page of the local service.
source "$(dirname "$0")/common.bash"

script='settle\ntab 我的\ntap 我的蓝币\nexpect \"+ 签到\" 20\nexpect 每日签到 10\ntap \"+ 签到\"\nexpect 130 10\nsegment segmenetcontrol 排行榜\nexpect 你当前的排名是:8 20\nscreen\ntap 任务说明\nexpect 蓝币任务说明 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "points script exited $RC"; }
expect_in "$WORK/out" 'page: VQMyMoneyController "我的蓝币"'
expect_in "$WORK/out" "欧*小明"
# The explanation page's address is the local service's content server.
grep -qE 'http://127\.0\.0\.1:[0-9]+/integral' "$WORK/out" || fail "no explanation page address in the screen"
echo ok
