# The demo account opens the parking guide from the car tab: the car parks and fuel stations
# near the phone show as pins; a tapped pin and "开始导航" ask for the route preference.
source "$(dirname "$0")/common.bash"

script='settle\ntab 爱车\ntap 泊车指引\nexpect 停车场(人民广场) 20\nexpect 加油站(外滩) 10\ntap 停车场(南京东路)\ntap 开始导航\nexpect 请选择算路方式 10\nscreen\n'
run_volma --home "$WORK/home" --script - < <(demo_login; printf "$script")
[ "$RC" = 0 ] || { cat "$WORK/out" "$WORK/err" >&2; fail "parking guide script exited $RC"; }
expect_in "$WORK/out" 'page: parkingViewController "泊车指引"'
echo ok
