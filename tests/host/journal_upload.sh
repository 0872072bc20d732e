# The usage journal reaches the built-in FTP server: the journal files written after the demo
# login leave Documents for the server's uploadFiles/ViewLog (a folder of the user's alone) with
# the launch page's first upload, 120 seconds after the start. The upload timer runs in real
# time, so this takes a little over two minutes.
#
# The script drives volma through a pipe, so the disk is looked at while the app waits for its
# next command, and the app runs on a second at a time until the upload has finished.
source "$(dirname "$0")/common.bash"

DOCS="$WORK/home/Documents"
FTP_ROOT="$WORK/home/service-ftp"
VIEWLOG="$FTP_ROOT/uploadFiles/ViewLog"
journal_files() { ls "$1" 2>/dev/null | grep -E '^[A-Z0-9]{17}_[0-9]{14}\.txt$' || true; }

start_volma_piped --home "$WORK/home"
run_step "$(demo_login)\n"'settle\nservice\n'
expect_in "$WORK/out" "ftp ftp://127.0.0.1:"
[ -d "$VIEWLOG" ] || fail "no $VIEWLOG"
for dir in "$FTP_ROOT/uploadFiles" "$VIEWLOG"; do
  [ "$(stat -c %a "$dir")" = 700 ] || fail "$dir has mode $(stat -c %a "$dir"), not 700"
done
[ -z "$(journal_files "$VIEWLOG")" ] || fail "journal files on the server before the first upload"

# What the journal holds before the first upload.
BEFORE=$(journal_files "$DOCS")
[ -n "$BEFORE" ] || { ls -l "$DOCS" >&2; fail "no journal file after the login"; }
mkdir "$WORK/before"
for name in $BEFORE; do cp "$DOCS/$name" "$WORK/before/$name"; done

# Past the first tick (the app started before this step), then on until the upload is done.
run_step 'wait 120\n' 200
uploaded() {
  for name in $BEFORE; do
    [ -f "$VIEWLOG/$name" ] && [ ! -e "$DOCS/$name" ] || return 1
  done
}
for _ in $(seq 1 60); do
  uploaded && break
  run_step 'wait 1\n'
done
uploaded || {
  ls -l "$DOCS" "$VIEWLOG" >&2
  cat "$WORK/out" "$WORK/err" >&2
  fail "the journal files written before the upload did not move to the server"
}
for name in $BEFORE; do
  # Whole, and what was in the file before the tick comes first.
  size=$(stat -c %s "$WORK/before/$name")
  [ "$size" -gt 0 ] || fail "$name was empty"
  cmp -s -n "$size" "$WORK/before/$name" "$VIEWLOG/$name" || fail "$name arrived changed"
done

finish_volma_piped
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "volma exited $RC"; }
echo ok
