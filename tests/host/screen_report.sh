# What `screen` lists is what a person sees, on the small screen: a straight quote typed into a
# field; the home page's second tile page without the last column of the first beside it; the
# favourites page's footer tip; the call centre's number in the web view that dials it and as the
# address the app opened, and the top-up page handed to the browser (its signature masked);
# 紧急救援's list, scrolled by its name to its last row.
source "$(dirname "$0")/common.bash"

# Each part ends with a mark line (`defaults` of a key nobody sets), so it can be read alone.
part() { printf '%bdefaults mark_%s\n' "$2" "$1"; }
section() { sed -n "/^mark_$(($1 - 1)) = /,/^mark_$1 = /p" "$WORK/out"; }
{
  printf 'defaults mark_0\n'
  part 1 "${PAST_GUIDE}"'expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\ntype userID a\\"b\nscreen\ntype userID "say \\"hi\\" \\\\o/"\nscreen\n'
  demo_sign_in
  printf 'tab 首页\n'
  part 2 'tap addButton\nsettle\nscreen\n'
  part 3 'tap 爱车\nsettle\ntap 导航\ntap 泊车指引\ntap 紧急救援\nback\nback\nsettle\nscroll myscrollView bottom\nswipe secondScrollView 1\nscreen\n'
  part 4 'tab 爱车\ntap 导航\nsettle\ntap 呼叫客服\nscreen\nback\n'
  part 5 'tab 预约查询\ntap 流量查询\nexpect "已用流量:768 M" 20\ntap 我要加流量\nsettle\nscreen\nback\n'
  part 6 'tab 爱车\ntap 紧急救援\nsettle\nscreen\n'
  part 7 'scroll table bottom\nscreen\n'
} >"$WORK/script"
run_volma --home "$WORK/home" --screen 320x480 --script "$WORK/script"
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "screen report script exited $RC"; }

# in_part N TEXT / not_in_part N TEXT
in_part() { section "$1" | grep -qF -- "$2" || { section "$1" >&2; fail "part $1: \"$2\" not listed"; }; }
not_in_part() { if section "$1" | grep -F -- "$2" >&2; then fail "part $1: \"$2\" listed"; fi; }

in_part 1 'TextField #userID "a"b"'
in_part 1 'TextField #userID "say "hi" \o/"'
in_part 2 'Label #tip "  温馨提示，选择添加后，即可显示在首页哦！"'
in_part 3 'ScrollView #secondScrollView page 1'
in_part 3 'MyButton "紧急救援"'
for tile in 行程分析 车辆状态 车辆位置 违章查询 导航 泊车指引; do not_in_part 3 "MyButton \"$tile\""; done
in_part 4 'WebView #callWebView address tel://'
in_part 4 'opened: tel://'
not_in_part 4 'address none'
in_part 5 'opened: http://127.0.0.1:'
in_part 5 '&sign=******'
# The insurers' last row is below the small screen until the list is scrolled by its name.
in_part 6 'TableView #table'
not_in_part 6 '名称：宁安保险'
in_part 7 'Label #name "名称：宁安保险"'
echo ok
