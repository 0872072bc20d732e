# The logged-in demo account opens the web pages: each is fetched from the built-in service's
# content server and shows its text (活动查看, 蓝币任务说明 with its link to the download page, a
# message list); a message list read once is counted as read by 消息中心, also on the next
# start. Offline, the loads fail: no text, and no loading indicator stays on screen.
source "$(dirname "$0")/common.bash"

script='tab 我的\ntap 活动查看\nexpect /msglist?type=3 10\nsettle\nscreen\nback\ntap 我的蓝币\nexpect 任务说明 10\ntap 任务说明\nsettle\nscreen\ntap 下载页\nsettle\nscreen\nback\nback\ntap 消息中心\nexpect 系统维护通知 20\nscreen\ntap 系统维护通知\nsettle\nscreen\nback\nback\ntap 消息中心\nexpect 系统维护通知 20\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "web pages script exited $RC"; }
expect_in "$WORK/out" 'page: VQActivitController "活动查看"'
expect_in "$WORK/out" 'title "活动" "活动" "• 冬季爱车免费检测'
expect_in "$WORK/out" 'page: VQTaskExplainController "蓝币任务说明"'
expect_in "$WORK/out" '"每日签到 +10 每天一次'
expect_in "$WORK/out" 'links "下载页"'
expect_in "$WORK/out" 'download.html title "Volma 下载"'
expect_in "$WORK/out" 'title "系统消息" "系统消息" "• 系统维护通知'
if grep -E 'WebView .* loading|ActivityIndicator .*animating' "$WORK/out" >&2; then
  fail "a web page still loading"
fi
# Before the list was read 系统消息 had two unread, after it none; the others keep theirs.
[ "$(grep -c 'Label #numLab "2"' "$WORK/out")" = 1 ] || fail "系统消息's unread count did not go down"
[ "$(grep -c 'Label #numLab "1"' "$WORK/out")" = 4 ] || fail "the other kinds' counts changed"

# The next start (past the data-plan reminder) asks the service again: still read.
NEXT_START='expect 首页 20\nexpect 立即查看 20\nalert 0\n'
run_volma --home "$WORK/home" --script - < <(printf "$NEXT_START"'tab 我的\ntap 消息中心\nexpect 系统维护通知 20\nscreen\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "second start exited $RC"; }
if grep 'Label #numLab "2"' "$WORK/out" >&2; then fail "the count came back on the next start"; fi

# Offline every load fails: the page shows nothing and stops its spinner (the reminder came
# once today already).
run_volma --home "$WORK/home" --offline --script - < <(printf 'expect 首页 20\ntab 我的\ntap 活动查看\nsettle\nscreen\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "offline script exited $RC"; }
expect_in "$WORK/out" 'WebView #webView address http'
if grep -E 'WebView .*title|ActivityIndicator .*animating' "$WORK/out" >&2; then
  fail "an offline page shows text or keeps loading"
fi
echo ok
