# A login brings the account's figures in the same run: the home tab shows them with no pull and
# no restart, and 爱车 → 行程分析, which reads the home page's last report, shows them too. A
# logout puts the panel back to its zeros, and the next login brings the figures again.
source "$(dirname "$0")/common.bash"

script='expect 打败全国72％的车主 20
expect 总里程:12345km 5
expect 7.9L 5
settle
screen
tab 爱车
tap 行程分析
expect 12345公里 10
expect 8小时30分 10
screen
back
settle
tab 我的
tap 系统设置
tap 退出登录
expect 是否退出 10
alert 1
settle
tab 首页
expect 打败全国0％的车主 10
screen
tab 我的
tap 个人中心
expect 忘记密码 10
'
again='tab 首页
expect 打败全国72％的车主 20
screen
'
run_volma --home "$WORK/home" --script - < <(demo_login; printf '%s' "$script"; demo_sign_in; printf '%s' "$again")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "home after login script exited $RC"; }
expect_in "$WORK/out" 'page: TravelAnalysisTableViewController "行程分析"'
# Three home screens: the figures after the first login, the zeros after the logout, the
# figures after the second login, in that order.
ranks=$(grep -oE '打败全国[0-9]+％的车主' "$WORK/out" | uniq | tr '\n' ' ')
[ "$ranks" = "打败全国72％的车主 打败全国0％的车主 打败全国72％的车主 " ] || fail "the home screens showed: $ranks"
echo ok
