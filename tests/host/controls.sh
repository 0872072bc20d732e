# The commands that correct fields and answer the kits, on the login and registration pages:
# `type` replaces what a field holds, `clear` empties it, the code scanner waits for `kit scan`,
# and the kits take a position and a picture.
source "$(dirname "$0")/common.bash"

script='expect 首页 20
tab 我的
tap 个人中心
expect 忘记密码 10
type userID wrong
type userID volma
screen
clear userID
screen
tap 注册
expect 扫描 10
tap 扫描
settle
screen
kit scan VMAAB12C7D4000001
settle
screen
kit move 31.3 -121.5
kit pick '"$VOLMA_RESOURCES"'/../simulator/host/photo.jpg
kit cancel
'
run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE"; printf '%s' "$script")
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "controls script exited $RC"; }
expect_in "$WORK/out" 'TextField #userID "volma"'
if grep -qF 'wrongvolma' "$WORK/out"; then fail "type appended instead of replacing"; fi
expect_in "$WORK/out" 'TextField #userID placeholder'
expect_in "$WORK/out" 'page: RootViewController'
expect_in "$WORK/out" '"VMAAB12C7D4000001"'
expect_in "$WORK/out" 'the next picker will answer so'

# A scan with no scanner open, and a picture that is not there, fail with exit status 1.
run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\nkit scan X\n')
[ "$RC" = 1 ] || fail "a scan without a scanner exited $RC"
expect_in "$WORK/err" 'no code scanner is open'
run_volma --home "$WORK/home" --script - < <(printf 'kit pick /nonexistent.jpg\n')
[ "$RC" = 1 ] || fail "a missing picture exited $RC"
echo ok
