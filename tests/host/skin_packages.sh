# Packages from the content server restyle the next start: the first start downloads a skin,
# a splash and an animated image and records their versions; the second shows the splash, the
# skin's images on the home page and, once the splash is gone, the animated image. A skin whose
# archive leaves its folder changes nothing.
source "$(dirname "$0")/common.bash"
DATA="$(cd "$(dirname "$0")/../../simulator/service/data" && pwd)"
RES="$(cd "$(dirname "$0")/../../resources" && pwd)"

# A copy of the data folder whose world offers the packages.
mkdir -p "$WORK/data/files" "$WORK/pkg"
cp -r "$DATA/files/." "$WORK/data/files/"
printf 'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' >"$WORK/pkg/sy100.gif"
for f in sy41.png syd01_float.png close.png sy03.png sy04.png qd01.png; do cp "$RES/NEW@2x.png" "$WORK/pkg/$f"; done
python3 - "$WORK" <<'PY'
import sys, zipfile
w = sys.argv[1]
def pack(name, files):
    with zipfile.ZipFile(f"{w}/data/files/{name}", "w") as z:
        for f in files:
            z.write(f"{w}/pkg/{f}", f)
pack("skin2.zip", ["sy41.png", "syd01_float.png", "close.png", "sy03.png", "sy04.png"])
pack("splash2.zip", ["qd01.png"])
pack("gif2.zip", ["sy100.gif"])
with zipfile.ZipFile(f"{w}/data/files/skin3.zip", "w") as z:
    z.writestr("sy41.png", "not the skin")
    z.writestr("../escaped.png", "outside")
PY
world() {  # SKIN_VERSION SKIN_ARCHIVE
  python3 - "$DATA/world.json" "$WORK/data/world.json" "$1" "$2" <<'PY'
import json, sys
src, dst, ver, archive = sys.argv[1:]
w = json.load(open(src))
w["skins"] = {"skinVer": ver, "skinUrl": "{content}/" + archive,
              "splashVer": "2", "splashUrl": "{content}/splash2.zip",
              "gifVer": "2", "gifUrl": "{content}/gif2.zip"}
json.dump(w, open(dst, "w"), ensure_ascii=False)
PY
}
export VOLMA_SERVICE_DATA="$WORK/data"
world 2 skin2.zip

run_volma --home "$WORK/home" --script - < <(printf "$PAST_GUIDE"'expect 首页 20\nsettle\ndefaults skinVer\ndefaults splashVer\ndefaults gifVer\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "first start exited $RC"; }
expect_in "$WORK/out" 'skinVer = "2"'
expect_in "$WORK/out" 'splashVer = "2"'
expect_in "$WORK/out" 'gifVer = "2"'
caches="$WORK/home/Library/Caches"
[ -f "$caches/skinVer/sy41.png" ] && [ -f "$caches/skinVer/qd01.png" ] && [ -f "$caches/skinVer/sy100.gif" ] ||
  fail "the packages are not in the skin folder"

# The splash stays its set time: the wait is for that timer.
run_volma --home "$WORK/home" --script - < <(printf 'settle\nscreen\nexpect 首页 20\nwait 6\nscreen\ndefaults isDisplayGif\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "second start exited $RC"; }
expect_in "$WORK/out" "#ADImageView"
expect_in "$WORK/out" "#smallMonkey"
expect_in "$WORK/out" "#topImageView"
expect_in "$WORK/out" "#gifImageView"
expect_in "$WORK/out" 'isDisplayGif = "2"'

# A hostile skin 3: nothing installed, nothing recorded, nothing outside the folder.
world 3 skin3.zip
before=$(md5sum "$caches/skinVer/sy41.png")
run_volma --home "$WORK/home" --script - < <(printf 'expect 首页 20\nsettle\ndefaults skinVer\n')
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "third start exited $RC"; }
expect_in "$WORK/out" 'skinVer = "2"'
[ "$(md5sum "$caches/skinVer/sy41.png")" = "$before" ] || fail "the refused skin changed the folder"
[ ! -e "$caches/escaped.png" ] || fail "an entry left the skin folder"
echo ok
