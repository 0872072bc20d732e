# A car parked far from the phone (about 14 km) stays in view after 刷新: the page centres the map
# on the car and opens its callout, and the phone's later positions do not pull the map back to
# the user. At every screen size the report lists the car's pin with its callout open.
source "$(dirname "$0")/common.bash"

script='world car 31.3 121.6\ntab 爱车\ntap 车辆位置\nwait 4\ntap 刷新\nwait 4\nscreen\n'
for size in 320x480 320x568 375x667 414x736; do
  run_volma --screen "$size" --home "$WORK/home-$size" --script - < <(demo_login; printf "$script")
  if [ "$RC" != 0 ]; then
    FAILED+=("$size: exited $RC: $(tail -n 3 "$WORK/err" | tr '\n' ' ')")
  elif ! grep -qF 'kits::PinAnnotationView "上海市黄浦区人民大道200号" selected' "$WORK/out"; then
    FAILED+=("$size: the car's pin and callout are not on screen: $(grep -F PinAnnotationView "$WORK/out" | tr '\n' ' ')")
  elif ! grep -qF 'Label #distanceLabel "14.3km"' "$WORK/out"; then
    FAILED+=("$size: no distance of 14.3km")
  fi
done

fail_if_any sizes lost the car
echo ok
