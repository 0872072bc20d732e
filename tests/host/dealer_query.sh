# A guest opens "4S店查询" from the booking tab: the dealers of the host's located city, then
# those of a city picked on the city page.
source "$(dirname "$0")/common.bash"

script='expect 首页 20\ntab 预约查询\ntap 4S店查询\nexpect 上海市4S店 20\nexpect 上海示范4S店 10\ntap cityButton\nexpect 北京 20\ntap 北京\nexpect 北京4S店 20\nexpect 北京望京4S店 10\nshot %s\nscreen\n'
run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE$script" "$WORK/dealers.png")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "dealer query script exited $RC"; }
expect_in "$WORK/out" 'page: CarStoreQueryViewController'
expect_in "$WORK/out" "dealers.png 640x1136"
expect_in "$WORK/out" "销售热线:010-84701234/400-810-1234"
echo ok
