# The demo account reads its message centre, looks at the reminder switches (all on after a
# fresh install), the about page and unbinds its unit from the settings list (the binding row
# then opens the binding page), then logs out there.
source "$(dirname "$0")/common.bash"

script='settle\ntab 我的\ntap 消息中心\nexpect 系统维护通知 20\nscreen\nback\nsettle\ntap 系统设置\nexpect 提醒设置 10\ntap 提醒设置\nexpect 新版本提醒 10\nscreen\nback\nsettle\ntap 关于我们\nexpect 当前版本: 10\nscreen\nback\nsettle\ntap 解除OBD绑定\nexpect 是否解除OBD绑定 10\nalert 1\nexpect 解绑成功 10\nalert 0\ntap 绑定OBD\nsettle\nscreen\nback\nsettle\ntap 退出登录\nexpect 是否退出 10\nalert 1\nsettle\nscreen\ndefaults VOLMAisLogin\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "settings script exited $RC"; }
expect_in "$WORK/out" 'page: VQNewsCenterController "消息中心"'
for name in updateVersion activityNotification voilationNotification flowwarnningNotification; do
  grep -qF "Switch #$name on" "$WORK/out" || { cat "$WORK/out" >&2; fail "switch $name is not on"; }
done
# Unbound, the binding row opens the device pages' binding page.
expect_in "$WORK/out" 'page: bindingDCMViewController'
expect_in "$WORK/out" 'VOLMAisLogin = (not set)'
echo ok
