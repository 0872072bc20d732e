# The logged-in demo account opens "个人中心" from the mine tab: its own name (the same as on the
# booking forms), car, cards, signature and phone from the local service's profile.
source "$(dirname "$0")/common.bash"

script='settle\ntab 我的\ntap 个人中心\nexpect 个人信息 10\nexpect 周末常跑长途，安全第一 20\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "personal centre script exited $RC"; }
expect_in "$WORK/out" 'page: VQPersonInfoController "个人信息"'
for text in 王伟 沪A12345 VMAAB12C7D4000001 8986011500000000001 969400000001 13800000001; do
  expect_in "$WORK/out" "\"$text\""
done
if grep -qE '"(null|\(null\)|nan)"' "$WORK/out"; then fail "a raw empty value on the page"; fi
echo ok
