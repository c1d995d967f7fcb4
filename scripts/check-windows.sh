#!/usr/bin/env bash
# check-windows.sh <build folder> [out folder]: the real program under Xvfb and openbox on
# the screens and scales users have (1366x768 at 1, 1920x1080 at 1.5, 2560x1440 at 2, and
# 1280x1024 at 2): a main window stored off the screen comes back onto it, whole; the
# settings window opens inside the screen and at the same place when opened again; the main
# window maximises, and the close stores that. With an out folder, pictures of the maximised
# main window and its third page are left there (window-main.png, window-third-page.png).
# Each start has a private /run/user, so its one-instance lock is its own.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=${2:-}
if [ -n "$out" ]; then mkdir -p "$out"; out=$(cd "$out" && pwd); fi

if [ -z "${KX_SCREEN:-}" ]; then
    status=0
    for c in "1366x768 1" "1920x1080 1.5" "2560x1440 2" "1280x1024 2"; do
        set -- $c
        KX_SCREEN=$1 KX_SCALE=$2 xvfb-run -a -s "-screen 0 ${1}x24" "$0" "$build" "$out" ||
            status=1
    done
    exit $status
fi

screen_w=${KX_SCREEN%x*}
screen_h=${KX_SCREEN#*x}
case_name="$KX_SCREEN at $KX_SCALE"
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
mkdir "$work/acc"
cd "$work/acc"
# A month of records, so the pictures show full grids: this month's expenses and incomes.
month=$(LC_ALL=C date +%B | tr 'A-Z' 'a-z')
python3 - "$month" <<'PY'
import os, sys
def ledger(path, headings, records):
    grid = [headings] + [[str(i + 1)] + r for i, r in enumerate(records)]
    cols = len(headings)
    out = [str(cols), str(len(grid))]
    for c in range(cols):
        out += [row[c] for row in grid]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(('\r\n'.join(out) + '\r\n').encode('cp1251'))
names = ['Хлеб', 'Молоко', 'Сыр российский', 'Бензин АИ-95', 'Квартплата', 'Книга',
         'Подарок на день рождения', 'Лекарства', 'Обувь', 'Интернет', 'Кофе', 'Яблоки']
ledger('data/charges/%s.kpx' % sys.argv[1],
       ['№', 'Наименование', 'Кол-во', 'Цена', 'Покупатель', 'Дата', 'Время', 'Примечание'],
       [[n, str(1 + i % 3), '%d,%02d' % (45 + i * 397, i * 7 % 100), ['Маша', 'Петя'][i % 2],
         str(1 + i * 2), '%d:%02d' % (9 + i % 10, i * 5 % 60), 'к празднику' if i == 6 else '']
        for i, n in enumerate(names)])
ledger('data/incomes/%s.kpx' % sys.argv[1],
       ['№', 'Доход', 'Получатель', 'Сумма', 'Дата', 'Примечание'],
       [['Зарплата', 'Маша', '85000,00', '5', ''], ['Зарплата', 'Петя', '125000,00', '10', ''],
        ['Проценты по вкладу', 'Петя', '1234,56', '25', 'за квартал']])
PY
status=0
fail() { echo "$case_name: $*" >&2; status=1; }

start() {
    # The lock's folder must be there: without it the program falls back to one in /tmp.
    QT_SCALE_FACTOR=$KX_SCALE unshare -rm sh -c \
        'mount -t tmpfs tmpfs /run/user && mkdir -m 700 /run/user/$(id -u) && exec "$@"' \
        sh "$build/src/app/kopilax" >/dev/null 2>&1 &
    pid=$!
}

# A window's frame: x y width height, in screen pixels.
frame_of() {
    local extents x y w h
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    set -- $extents
    echo "$((x - $1)) $((y - $3)) $((w + $1 + $2)) $((h + $3 + $4))"
}

window_named() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1
}

# The frame lies on the screen, whole.
on_screen() {
    local x y w h
    read -r x y w h <<<"$2"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_w" ] ||
        [ $((y + h)) -gt "$screen_h" ]; then
        fail "$1 is not on the ${screen_w}x${screen_h} screen: frame $2"
    fi
}

close_main() {
    local id
    for try in 1 2 3 4 5; do
        kill -0 $pid 2>/dev/null || break
        id=$(xdotool search --pid $pid --onlyvisible --name 'Копилакс 3' | head -1)
        xdotool windowactivate --sync "$id" 2>/dev/null || true
        sleep 0.3
        xdotool key ctrl+q 2>/dev/null || true
        sleep 1
    done
    if kill -0 $pid 2>/dev/null; then
        fail "Ctrl+Q did not close the main window"
        kill $pid
    fi
    wait $pid || true
    pid=
}

stored() {
    tr -d '\r' <settings.ini | awk -F= -v k="$1" '/^\[Position\]/{p=1; next} /^\[/{p=0} p&&$1==k{print $2}'
}

# 1. Stored far off the screen: back on it, whole.
printf '[MainSettings]\r\n[Position]\r\nX=%d\r\nY=%d\r\n' $((screen_w * 3)) $((screen_h * 2)) >settings.ini
start
main=$(window_named 'Копилакс 3')
[ -n "$main" ] || { echo "$case_name: no main window (another instance?)" >&2; exit 1; }
sleep 2
frame=$(frame_of "$main")
echo "$case_name: main window frame $frame"
on_screen "the main window" "$frame"

# 2. The settings window: on the screen, and the same place when opened again.
read -r mx my mw mh <<<"$frame"
places=()
for opening in 1 2 3; do
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key ctrl+3
    dlg=$(window_named 'Настройки')
    if [ -z "$dlg" ]; then
        fail "the settings window did not open"
        break
    fi
    # A first opening is placed by a guessed frame and put right within 1.5 s, once the
    # window manager has told the real one: its place is read after that.
    sleep 2
    f=$(frame_of "$dlg")
    on_screen "the settings window" "$f"
    places+=("$f")
    xdotool windowactivate --sync "$dlg" 2>/dev/null || true
    xdotool key Escape
    sleep 1
done
echo "$case_name: settings window frames: ${places[*]}"
for p in "${places[@]}"; do
    [ "$p" = "${places[0]}" ] || fail "the settings window moved between openings: ${places[*]}"
done

# 3. Maximised by the title bar's double click, as a user does.
xdotool windowactivate --sync "$main" 2>/dev/null || true
read -r mx my mw mh <<<"$(frame_of "$main")"
xdotool mousemove $((mx + mw / 2)) $((my + 8)) click --repeat 2 --delay 80 1
sleep 2
read -r fx fy fw fh <<<"$(frame_of "$main")"
echo "$case_name: maximised frame $fx $fy $fw $fh"
if [ "$fw" -lt $((screen_w - 4)) ]; then
    fail "the main window did not maximise ($fw wide on a $screen_w screen)"
fi
if [ -n "$out" ] && [ "$KX_SCREEN" = 1366x768 ]; then
    import -window root "$out/window-main.png"
    # The third page through «Вид», «Сортировка и отчеты» (where they stand at scale 1).
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool mousemove $((fx + 243)) $((fy + 28)) click 1
    sleep 1
    xdotool mousemove $((fx + 303)) $((fy + 115)) click 1
    sleep 2
    import -window root "$out/window-third-page.png"
fi
close_main
[ "$(stored Maximized)" = 1 ] || fail "the close did not store the maximised state"

# 4. Started again: maximised at once.
start
main=$(window_named 'Копилакс 3')
sleep 2
read -r fx fy fw fh <<<"$(frame_of "$main")"
[ "$fw" -ge $((screen_w - 4)) ] || fail "the stored maximised state was not restored ($fw wide)"
close_main
exit $status
