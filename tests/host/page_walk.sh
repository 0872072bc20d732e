# Every page the menus and tiles reach, with the demo account, at the four screen sizes: the
# rows of the four tabs (and of the menus they open), the favourites pages, and every home tile
# once all favourites are added. Each page's `shot` must draw everything the page put on the
# screen: no view the rasterizer leaves out ("undrawn views:") and no picture drawn as a
# placeholder box. One volma run per size, the four side by side.
source "$(dirname "$0")/common.bash"

SIZES=(320x480 320x568 375x667 414x736)

# Opens a page by tapping TARGET where the walk stands (after scrolling the page's table to
# SCROLL, when given: a row below a small screen's end), lets it come to rest, takes its picture
# (named NAME) and goes back.
visit() {  # NAME TARGET [SCROLL]
  [ -z "${3:-}" ] || printf 'scroll tableView %s\n' "$3"
  printf 'tap %s\nsettle 5\nshot %s/@SIZE@-%s.png\nback\nsettle 2\n' "$2" "$WORK" "${1//\//_}"
}
# The same for a row of a tab's menu.
visit_row() {  # TAB ROW [SCROLL]
  printf 'tab %s\n' "$1"
  visit "$1-$2" "$2" "${3:-}"
}
# A menu row that opens a menu: each of its rows (ROW or ROW@SCROLL), then back to the tab.
visit_menu() {  # TAB ROW SCROLL SUBROW...
  local tab="$1" row="$2" scroll="$3"
  shift 3
  printf 'tab %s\n' "$tab"
  [ -z "$scroll" ] || printf 'scroll tableView %s\n' "$scroll"
  printf 'tap %s\nsettle 5\nshot %s/@SIZE@-%s-%s.png\n' "$row" "$WORK" "$tab" "${row//\//_}"
  local sub
  for sub in "$@"; do
    if [[ "$sub" == *@* ]]; then
      visit "$tab-$row-${sub%@*}" "${sub%@*}" "${sub#*@}"
    else
      visit "$tab-$row-$sub" "$sub"
    fi
  done
  printf 'back\nsettle 2\n'
}

CAR_ROWS=(行程分析 车辆状态 车辆位置 导航 泊车指引 紧急救援)
QUERY_ROWS=(代办预约 保养维修预约 违章查询 4S店查询 流量查询)
MY_ROWS=(个人中心 我的蓝币 活动查看 意见反馈)
# The home grid's tiles in order, six a page: the four it starts with, then every favourite.
TILES=(行程分析 车辆状态 车辆位置 违章查询 导航 泊车指引 紧急救援 代办预约 保养维修预约 4S店查询 流量查询
  个人中心 我的蓝币 我的预约 活动查看 消息中心 意见反馈 系统设置)

walk() {
  demo_login
  printf 'settle 5\nshot %s/@SIZE@-首页.png\n' "$WORK"
  for row in "${CAR_ROWS[@]}"; do visit_row 爱车 "$row"; done
  for row in "${QUERY_ROWS[@]}"; do visit_row 预约查询 "$row"; done
  for row in "${MY_ROWS[@]}"; do visit_row 我的 "$row" 0; done
  visit_menu 我的 我的预约 0 保养/维修预约 代办预约
  visit_menu 我的 消息中心 0 系统维护通知 新增违章提醒
  visit_menu 我的 系统设置 bottom 车辆状态设置 OBD设置 提醒设置 修改密码@bottom 关于我们@bottom
  printf 'tab 我的\nscroll tableView 0\ntap 我的蓝币\nsettle 5\n'
  visit 我的-我的蓝币-任务说明 任务说明
  printf 'back\nsettle 2\n'
  # The favourites pages, adding every favourite not on the grid yet.
  printf 'tab 首页\ntap addButton\nsettle 2\nshot %s/@SIZE@-添加我的最爱.png\n' "$WORK"
  printf 'tap 爱车\nsettle 2\nshot %s/@SIZE@-添加我的最爱-爱车.png\n' "$WORK"
  printf 'tap %s\n' 导航 泊车指引 紧急救援
  printf 'back\ntap 预约查询\nsettle 2\nshot %s/@SIZE@-添加我的最爱-预约查询.png\n' "$WORK"
  printf 'tap %s\n' 代办预约 保养维修预约 4S店查询 流量查询
  printf 'back\ntap 我的\nsettle 2\nshot %s/@SIZE@-添加我的最爱-我的.png\n' "$WORK"
  printf 'tap %s\n' 个人中心 我的蓝币 我的预约 活动查看 消息中心 意见反馈 系统设置
  printf 'back\nback\nsettle 2\n'
  local i
  for i in "${!TILES[@]}"; do
    # The grid may lie below a small screen's end.
    printf 'scroll myscrollView bottom\nswipe secondScrollView %d\n' $((i / 6))
    visit "首页-${TILES[$i]}" "${TILES[$i]}"
  done
  printf 'scroll myscrollView bottom\nswipe secondScrollView 3\nsettle 2\nshot %s/@SIZE@-首页-最后一页.png\n' "$WORK"
}

script="$(walk)"
for size in "${SIZES[@]}"; do
  printf '%s\n' "${script//@SIZE@/$size}" >"$WORK/$size.txt"
  "$VOLMA" --home "$WORK/home-$size" --screen "$size" --script "$WORK/$size.txt" >"$WORK/$size.out" 2>"$WORK/$size.err" &
  PIDS+=($!)
done
failed=0
for i in "${!SIZES[@]}"; do
  size="${SIZES[$i]}"
  if ! wait "${PIDS[$i]}"; then
    echo "--- $size:" >&2
    tail -40 "$WORK/$size.out" >&2
    cat "$WORK/$size.err" >&2
    failed=1
  fi
done
PIDS=()
[ "$failed" = 0 ] || fail "a page walk stopped"
shots=$(cat "$WORK"/*.out | grep -c '\.png [0-9]*x[0-9]*' || true)
[ "$shots" -ge $((4 * 50)) ] || fail "only $shots pictures taken"
if grep -hE 'undrawn views:|placeholder boxes:' "$WORK"/*.out >&2; then
  fail "pages with views the picture leaves out"
fi
echo "ok: $shots pictures"
