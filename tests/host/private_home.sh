# The home folder is private, as a phone's sandbox is: after a session with a login (which writes
# the usage journal, whose name shows the VIN) the home and every folder in it are 0700, and a
# second start closes the standard folders that an older version had left open to others.
source "$(dirname "$0")/common.bash"
open_folders() { find "$WORK/home" -type d ! -perm 700; }

run_volma --home "$WORK/home" --script - < <(demo_login; printf 'settle\n')
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "the first start exited $RC"; }
[ -d "$WORK/home/service" ] || fail "no service folder"
[ -z "$(open_folders)" ] || fail "folders open to others: $(open_folders)"

for folder in "" Documents Library Library/Caches Library/Preferences tmp service service-ftp; do
  if [ -d "$WORK/home/$folder" ]; then chmod 755 "$WORK/home/$folder"; fi
done
run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\n')
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "the second start exited $RC"; }
[ -z "$(open_folders)" ] || fail "folders still open to others: $(open_folders)"
echo ok
