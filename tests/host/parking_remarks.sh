# Parking remarks as a person records them: floor, note and a photo on 停车备注; "记录成功" goes
# back to the car tab's menu; on 车辆位置 the floor shows at once and "停车备注" slides up the
# panel with the photo and the note; leaving with "确定" clears them.
source "$(dirname "$0")/common.bash"

script='tab 爱车\ntap 车辆位置\nexpect 801m 20\ntap remaskButton\nexpect 请输入备注信息 10\ntap remarksButton\nalert 2\ntype myTextField 柱子C12旁\ntap leftImage\nsettle\ntap 记录\nexpect 记录成功 10\nalert 0\nexpect 紧急救援 10\nscreen\ntap 车辆位置\nexpect 801m 20\nexpect 地下一层 10\nscreen\ntap remaskButton\nexpect 柱子C12旁 10\nscreen\ntap back\nexpect 是否清除备注信息 10\nalert 1\nexpect 紧急救援 10\ntap 车辆位置\nexpect 801m 20\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "parking remarks script exited $RC"; }
expect_in "$WORK/out" 'page: VQCarController "爱车"'
expect_in "$WORK/out" 'ClickImage #leftImage image'
expect_in "$WORK/out" 'TextView #remaskTFView "柱子C12旁"'
[ "$(grep -c 'Label #remaskLabel "地下一层"' "$WORK/out")" = 2 ] || fail "the floor did not show, or stayed after clearing"
echo ok
