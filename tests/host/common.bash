# Shared by the host scripts: $VOLMA and $SERVICE are the executables, $WORK a fresh folder.
set -euo pipefail
VOLMA="$1"
SERVICE="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/volma-host-test.XXXXXX")"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Scripts that try every screen size collect what went wrong in FAILED; this lists it and fails
# with the words given (after the count), or does nothing when all went well.
FAILED=()
fail_if_any() {  # WHAT
  [ "${#FAILED[@]}" = 0 ] && return 0
  printf '%s\n' "${FAILED[@]}" >&2
  fail "${#FAILED[@]} $*"
}
# Runs volma with a script on standard input; output in $WORK/out, errors in $WORK/err, status in $RC.
run_volma() {
  set +e
  "$VOLMA" "$@" >"$WORK/out" 2>"$WORK/err"
  RC=$?
  set -e
}
expect_in() {  # FILE TEXT
  grep -qF -- "$2" "$1" || { echo "--- $1:" >&2; cat "$1" >&2; fail "\"$2\" not in $1"; }
}
# The commands that take a first start past the guide pages to the tab bar.
if [ "${VOLMA_HOST_GUIDE:-0}" = 1 ]; then
  PAST_GUIDE='expect guide_0 10\nswipe - 3\ntap guide_3\n'
else
  PAST_GUIDE=''
fi
# Prints the commands that take a start to the tab bar, log the demo account in through
# 我的 → 个人中心 and come back to the home tab; a script goes on from there:
#   run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
demo_login() {
  printf "${PAST_GUIDE}"'expect 首页 20\ntab 我的\ntap 个人中心\nexpect 忘记密码 10\n'
  demo_sign_in
  printf 'tab 首页\n'
}
# Prints the commands that sign the demo account in on the open login page, back to 我的.
demo_sign_in() {
  printf 'type userID volma\ntype password volma2026\ntap loginButton\nexpect 我的 10\n'
}
# Starts a separate volma-service with the arguments (stopped at exit) and waits for its
# addresses: $SOCKET_AT and $HTTP_AT, HOST:PORT each.
start_service() {
  "$SERVICE" "$@" >"$WORK/service.out" 2>"$WORK/service.err" &
  PIDS+=($!)
  for _ in $(seq 1 100); do
    grep -q '^http ' "$WORK/service.out" 2>/dev/null && break
    sleep 0.1
  done
  SOCKET_AT=$(sed -n 's/^socket //p' "$WORK/service.out")
  HTTP_AT=$(sed -n 's/^http //p' "$WORK/service.out")
  [ -n "$SOCKET_AT" ] && [ -n "$HTTP_AT" ] || { cat "$WORK/service.err" >&2; fail "the service printed no ports"; }
}
# Runs volma in the background on commands from a pipe, so a script can read its output or look
# at the disk between commands (a code from `inbox`, files the app wrote):
#   start_volma_piped ARGS...; run_step COMMANDS [SECONDS] ...; finish_volma_piped
# Output in $WORK/out and $WORK/err; finish_volma_piped leaves the exit status in $RC.
start_volma_piped() {
  mkfifo "$WORK/in"
  "$VOLMA" "$@" --script - <"$WORK/in" >"$WORK/out" 2>"$WORK/err" &
  VOLMA_PID=$!
  PIDS+=("$VOLMA_PID")
  exec 3>"$WORK/in"
  STEP=0
}
# Sends commands (with printf's escapes), then waits until volma has run them: it prints a
# mark of the step after them. At most SECONDS of real time (default 120).
run_step() {
  STEP=$((STEP + 1))
  printf '%b' "$1" >&3
  printf 'defaults step_%d\n' "$STEP" >&3
  local deadline=$((SECONDS + ${2:-120}))
  until grep -q "^step_$STEP = " "$WORK/out"; do
    if ! kill -0 "$VOLMA_PID" 2>/dev/null; then
      cat "$WORK/out" "$WORK/err" >&2
      fail "volma ended in step $STEP"
    fi
    [ "$SECONDS" -lt "$deadline" ] || { cat "$WORK/out" "$WORK/err" >&2; fail "step $STEP did not finish"; }
    sleep 0.2
  done
}
finish_volma_piped() {
  printf 'quit\n' >&3
  exec 3>&-
  RC=0
  wait "$VOLMA_PID" || RC=$?
}
