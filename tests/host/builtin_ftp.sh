# The built-in FTP server starts beside another python3 that comes first in PATH (a virtual
# environment without the system's packages, as `python3 -m venv` makes one), and keeps other
# local users out: the deployment's account, which anyone on the machine can read, is refused
# while volma runs, and the password the app was given appears nowhere in what volma prints.
# (host.journal_upload shows the app's own uploads arriving.)
source "$(dirname "$0")/common.bash"

VENV="$WORK/venv"
mkdir -p "$VENV/bin"
ln -s /usr/bin/python3 "$VENV/bin/python3"
printf 'home = /usr/bin\ninclude-system-site-packages = false\n' >"$VENV/pyvenv.cfg"

PATH="$VENV/bin:$PATH" start_volma_piped --home "$WORK/home" --log
run_step 'service\ndefaults\n'
expect_in "$WORK/out" "ftp ftp://127.0.0.1:"
PORT=$(sed -n 's|^ftp ftp://127\.0\.0\.1:\([0-9]*\) .*|\1|p' "$WORK/out")
[ -n "$PORT" ] || fail "no FTP port in the service report"

# Another local user with the deployment's account.
/usr/bin/python3 -I - "$PORT" "${VOLMA_RESOURCES:?}/Deployment.plist" >"$WORK/login" 2>&1 <<'EOF' || true
import ftplib, plistlib, sys
with open(sys.argv[2], "rb") as f:
    settings = plistlib.load(f)
ftp = ftplib.FTP()
ftp.connect("127.0.0.1", int(sys.argv[1]), timeout=60)
try:
    ftp.login(settings["ftpUserName"], settings["ftpPassword"])
    print("logged in")
except ftplib.error_perm as e:
    print("refused", e)
EOF
expect_in "$WORK/login" "refused 530"

finish_volma_piped
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "volma exited $RC"; }
# The fresh password is 48 hexadecimal digits; nothing printed holds such a run.
if grep -E '[0-9a-f]{48}' "$WORK/out" "$WORK/err" >&2; then fail "a password-like value was printed"; fi
echo ok
