# `shot` writes a PNG of the screen's pixel size whose pixels are not all one colour.
source "$(dirname "$0")/common.bash"

run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE"'expect 首页 20\nshot %s\n' "$WORK/home.png")
[ "$RC" = 0 ] || { cat "$WORK/err" >&2; fail "shot exited $RC"; }
expect_in "$WORK/out" "home.png 640x1136"
python3 - "$WORK/home.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, w = 8, b"", 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        assert (w, h) == (640, 1136), (w, h)
        assert (depth, colour) == (8, 6), "want 8-bit RGBA"
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
stride = w * 4 + 1
rows = [raw[i * stride:(i + 1) * stride] for i in range(h)]
# Filters aside, a one-colour picture has identical rows with one filter; compare unfiltered
# first bytes of a few rows and the spread of bytes instead.
assert len(set(raw)) > 16, "the picture is one colour"
PY
echo ok
