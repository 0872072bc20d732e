# When the built-in FTP server does not start (here its root is a file in the home folder), the
# usage journal stays on the phone: the app tries no upload, also not to the deployment's own FTP
# address, where another server listens with the deployment's account and would take it. The
# upload timer runs in real time, so this takes a little over two minutes.
source "$(dirname "$0")/common.bash"

DOCS="$WORK/home/Documents"
OTHER="$WORK/other"
journal_files() { ls "$1" 2>/dev/null | grep -E '^[A-Z0-9]{17}_[0-9]{14}\.txt$' || true; }

# Another server on a port the OS picks, with the deployment's account; the deployment file
# given to volma points the FTP port there. It notes each connection it gets.
mkdir -p "$OTHER/uploadFiles/ViewLog"
/usr/bin/python3 -I - "${VOLMA_RESOURCES:?}/Deployment.plist" "$OTHER" "$WORK/other.port" "$WORK/other.seen" \
  >"$WORK/other.err" 2>&1 <<'EOF' &
import logging, os, plistlib, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
with open(sys.argv[1], "rb") as f:
    settings = plistlib.load(f)
authorizer = DummyAuthorizer()
authorizer.add_user(settings["ftpUserName"], settings["ftpPassword"], sys.argv[2], perm="elradfmw")
class Noting(FTPHandler):
    def on_connect(self):
        with open(sys.argv[4], "a") as seen:
            seen.write("connected\n")
Noting.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Noting)
with open(sys.argv[3] + ".part", "w") as f:
    f.write(str(server.address[1]))
os.rename(sys.argv[3] + ".part", sys.argv[3])
server.serve_forever()
EOF
PIDS+=($!)
for _ in $(seq 1 100); do
  [ -s "$WORK/other.port" ] && break
  sleep 0.1
done
[ -s "$WORK/other.port" ] || { cat "$WORK/other.err" >&2; fail "the other FTP server did not start"; }
cat >"$WORK/deploy.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>ftpServerPort</key>
	<string>$(cat "$WORK/other.port")</string>
</dict>
</plist>
EOF

mkdir -p "$WORK/home"
echo "not a folder" >"$WORK/home/service-ftp"
start_volma_piped --home "$WORK/home" --deployment "$WORK/deploy.plist" --log
run_step "$(demo_login)\n"'settle\nservice\n'
expect_in "$WORK/out" "ftp none: journal uploads are skipped (the built-in FTP server did not start: its folders could not be made in $WORK/home/service-ftp)"
BEFORE=$(journal_files "$DOCS")
[ -n "$BEFORE" ] || { ls -l "$DOCS" >&2; fail "no journal file after the login"; }
mkdir "$WORK/before"
for name in $BEFORE; do cp "$DOCS/$name" "$WORK/before/$name"; done

# Past the first tick (the app started before this step) and on, time for an upload to end.
run_step 'wait 120\n' 200
run_step 'wait 10\n'

if grep -E 'requestStarted|uploadCompleted|requestFailed' "$WORK/err" >&2; then fail "an upload was tried"; fi
[ ! -e "$WORK/other.seen" ] || fail "the other FTP server was connected to"
[ -z "$(ls -A "$OTHER/uploadFiles/ViewLog")" ] || { ls -l "$OTHER/uploadFiles/ViewLog" >&2; fail "files reached the other server"; }
for name in $BEFORE; do
  [ -f "$DOCS/$name" ] || { ls -l "$DOCS" >&2; fail "$name left the phone"; }
  size=$(stat -c %s "$WORK/before/$name")
  cmp -s -n "$size" "$WORK/before/$name" "$DOCS/$name" || fail "$name changed"
done

finish_volma_piped
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "volma exited $RC"; }
echo ok
