# The demo account opens its Movaro device settings from the mine tab's settings and sets the
# report interval; the local service takes the command and the page goes back.
source "$(dirname "$0")/common.bash"

script='settle\ntab 我的\ntap 系统设置\nexpect OBD设置 10\ntap OBD设置\nexpect 智慧Movaro设置 10\nslide mySlider 62\nexpect 60 10\nscreen\ntap sumit\nexpect 设置成功 20\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "device settings script exited $RC"; }
expect_in "$WORK/out" 'page: dcmSetTableViewController "智慧Movaro设置"'
echo ok
