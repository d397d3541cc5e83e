#!/bin/bash
# Installs the sample distribution (build/disks) with quillset under Xvfb,
# driving the dialogs with xdotool, into a throwaway HOME; then lists what
# was installed.  Needs xvfb and xdotool; with DEMO_SHOTS=DIR (and
# ImageMagick's import) it also saves a picture of every step there.
#   install/disks/xvfb-demo.sh [BUILD_DIR]
set -u
build=$(cd "${1:-build}" && pwd)
disks=$build/disks
[ -x "$disks/DISK1/QUILLSET" ] || { echo "build the 'disks' target first" >&2; exit 1; }
export HOME=$(mktemp -d)
unset XDG_DATA_HOME XDG_CONFIG_HOME QUILLSET_DRIVE_C
# A display of its own: the server picks a free number (DEMO_DISPLAY names one).
displayfile=$HOME/display
if [ -n "${DEMO_DISPLAY:-}" ]; then
    Xvfb ":$DEMO_DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    echo "$DEMO_DISPLAY" > "$displayfile"
else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$displayfile" >/dev/null 2>&1 &
fi
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 1 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$displayfile")
sleep 1
step=0
shot() {
    [ -n "${DEMO_SHOTS:-}" ] && command -v import >/dev/null || return 0
    mkdir -p "$DEMO_SHOTS"
    step=$((step + 1))
    import -window root "$DEMO_SHOTS/$(printf %02d $step)-$1.png" 2>/dev/null
}
drive_c=$HOME/.local/share/quillset/drive_c
mkdir -p "$drive_c"
printf '@ECHO OFF\r\nPATH C:\\DOS\r\n' > "$drive_c/AUTOEXEC.BAT"

cd "$disks/DISK1"
./QUILLSET &
pid=$!
sleep 2
main=$(xdotool search --name "Installation Program" | head -1)
xdotool windowfocus --sync "$main"
shot main-dialog
xdotool key Tab Tab space   # the group check box
sleep 0.3
shot group-checked
xdotool key Return          # Start Install
for _ in $(seq 1 300); do
    sleep 1
    kill -0 $pid 2>/dev/null || break
    titles=$(for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname "$w"; done)
    if [ "$(echo "$titles" | grep -c '^Orvalis Install$')" -ge 2 ]; then
        # The disk prompt over the percent dialog: DISK1 becomes DISK2.
        prompt=$(xdotool search --onlyvisible --name '^Orvalis Install$' | sort -n | tail -1)
        xdotool windowfocus --sync "$prompt"
        shot disk-prompt
        xdotool key End BackSpace 2 Return
        echo "disk prompt answered"
    fi
    for title in " Install " "INSTALL" "Information" "Please Note" "Attention"; do
        for w in $(xdotool search --onlyvisible --name "^$title\$"); do
            xdotool windowfocus --sync "$w"
            shot "$(echo "$title" | tr -cd 'A-Za-z')"
            xdotool key Return
            echo "'$title' answered"
        done
    done
done
wait $pid
echo "quillset ended with $?"
echo "--- installed:"; ls -l "$drive_c/ORVALIS"
echo "--- AUTOEXEC.BAT:"; cat "$drive_c/AUTOEXEC.BAT"
echo "--- menu:"; ls "$HOME/.local/share/applications" "$HOME/.config/menus/applications-merged"
grep Exec "$HOME"/.local/share/applications/*.desktop
echo "--- ORVALIS.INI:"; cat "$drive_c/WINDOWS/ORVALIS.INI"
for f in orv orv-cli orv-cli-loc.so orv-cli-draw.so ORVHELP.HLP; do
    [ -f "$build/bin/$f" ] && cmp "$build/bin/$f" "$drive_c/ORVALIS/$f" && echo "$f is identical to the built one"
done
exit 0
