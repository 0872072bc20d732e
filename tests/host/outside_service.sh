# --socket and --http point the app at a separately started service; the built-in one stays off.
source "$(dirname "$0")/common.bash"

# An empty VOLMA_RESOURCES counts as unset: the service falls back to the tree's resources.
VOLMA_RESOURCES= start_service
socket=$SOCKET_AT
http=$HTTP_AT

# The standalone service answers from the same world as the built-in one: no newer version.
run_volma --home "$WORK/home" --socket "$socket" --http "$http" --script - < <(printf "$PAST_GUIDE"'expect 首页 20\nservice\ndefaults VolMaServersPort\ndefaults ServersPort\n')
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "volma exited $RC"; }
expect_in "$WORK/out" "socket $socket (outside)"
expect_in "$WORK/out" "http $http (outside)"
expect_in "$WORK/out" "VolMaServersPort = \"${socket##*:}\""
expect_in "$WORK/out" "ServersPort = \"${http##*:}\""

# An address that is no HOST:PORT is bad usage.
run_volma --socket nonsense --script /dev/null
[ "$RC" = 2 ] || fail "bad --socket exited $RC"
echo ok
