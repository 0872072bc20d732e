# The demo account changes its phone number on 个人中心 → 电话号码 with the code the service
# mailed: the row shows the new number when the page is opened again, and saving another field
# afterwards leaves the new number in the service's record and in the profile file. A hidden copy
# of the profile left minutes ago by a run killed in the middle of writing it goes with the next
# write; a person's own file of a like name stays.
source "$(dirname "$0")/common.bash"

NEW=13900000055
start_volma_piped --home "$WORK/home"
run_step "$(demo_login)\n"'tab 我的\ntap 个人中心\nexpect 个人信息 10\nexpect 13800000001 20\ntap 电话号码\nexpect 修改手机号 10\ntap getCode\nexpect 验证码已发送到您的邮箱 20\nalert 0\ninbox\n'
CODE=$(sed -n 's/.*您的验证码是\([0-9]\{6\}\).*/\1/p' "$WORK/out" | tail -1)
[ -n "$CODE" ] || { cat "$WORK/out" >&2; fail "no code in the inbox"; }
LEFTOVER="$WORK/home/Documents/.login.data.volma-tmp-Kill01"
cp "$WORK/home/Documents/login.data" "$LEFTOVER"
chmod 600 "$LEFTOVER"
touch -d '10 minutes ago' "$LEFTOVER"
OWN="$WORK/home/Documents/.login.data.backup"
cp "$WORK/home/Documents/login.data" "$OWN"
touch -d '10 minutes ago' "$OWN"

run_step "type VerifiCode $CODE\ntype newphone $NEW\ntype confirmphone $NEW\ntap 提交\nexpect 手机号修改成功 20\nalert 0\nsettle\nback\nsettle\ntap 个人中心\nexpect 个人信息 10\nexpect $NEW 20\nscreen\n"
# The phone row, as a person reads it.
grep -A1 -F 'Label "电话号码"' "$WORK/out" | tail -1 | grep -F "Label \"$NEW\"" >/dev/null ||
  { cat "$WORK/out" >&2; fail "the phone row does not show $NEW"; }
[ ! -e "$LEFTOVER" ] || fail "the profile's write left the killed run's copy $LEFTOVER"
[ -e "$OWN" ] || fail "the profile's write deleted the person's file $OWN"

run_step 'tap 昵称\nexpect 完成 10\ntype textField 小王\ntap 完成\nsettle\ntap 保存\nexpect 保存成功 20\nalert 0\nsettle\n'
finish_volma_piped
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "volma exited $RC"; }

# The service's record and the profile file, as the next start reads them.
python3 - "$WORK/home/service/state.json" "$WORK/home/Documents/login.data" "$NEW" <<'PY' || fail "the new number was not kept"
import json, sys
state, profile, new = sys.argv[1], sys.argv[2], sys.argv[3]
users = [u for u in json.load(open(state))["users"] if u.get("userName") == "volma"]
record = users[0]["profile"]
assert record["commonPhone"] == new, record["commonPhone"]
assert record["nickName"] == "小王", record["nickName"]
assert json.load(open(profile))["commonPhone"] == new
PY
echo ok
