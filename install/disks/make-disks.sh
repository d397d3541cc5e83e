#!/bin/sh
# Assembles the sample distribution: two disk folders with the installation
# script, the built executables and the help files, some of them compressed
# with the MS-DOS COMPRESS format (mscompress).
#   make-disks.sh SOURCE_DIR BIN_DIR OUT_DIR
set -eu
src=$1
bin=$2
out=$3
rm -rf "$out"
mkdir -p "$out/DISK1" "$out/DISK2"

# Disk 1: the installer, its help file and the read-me as they are.
cp "$bin/quillset" "$out/DISK1/QUILLSET"
[ -f "$bin/QUILLSET.HLP" ] && cp "$bin/QUILLSET.HLP" "$out/DISK1/QUILLSET.HLP"
cp "$src/README.TXT" "$out/DISK1/README.TXT"

# The program, compressed: orv_ expands to orv (no last character stored).
if [ -f "$bin/orv" ]; then
    cp "$bin/orv" "$out/DISK1/orv"
    (cd "$out/DISK1" && mscompress orv && rm orv && chmod +x orv_)
fi

# Disk 2: the command-line front end with its modules (found beside it once installed)
# and the program's help file.
if [ -f "$bin/orv-cli" ]; then
    cp "$bin/orv-cli" "$out/DISK2/orv-cli"
    (cd "$out/DISK2" && mscompress orv-cli && rm orv-cli && chmod +x orv-cli_)
fi
for module in orv-cli-loc orv-cli-draw; do
    if [ -f "$bin/$module.so" ]; then
        cp "$bin/$module.so" "$out/DISK2/$module.so"
        (cd "$out/DISK2" && mscompress $module.so && rm $module.so && mv $module.so_ $module.s_)
        # A disk's names have at most 15 characters: the last one is stored (byte 9 of the header).
        printf 'o' | dd of="$out/DISK2/$module.s_" bs=1 seek=9 conv=notrunc 2>/dev/null
    fi
done
if [ -f "$bin/ORVHELP.HLP" ]; then
    cp "$bin/ORVHELP.HLP" "$out/DISK2/ORVHELP.HLP"
    (cd "$out/DISK2" && mscompress ORVHELP.HLP && rm ORVHELP.HLP && mv ORVHELP.HLP_ ORVHELP.HL_)
    # Store the expanded name's last character (byte 9 of the header).
    printf 'P' | dd of="$out/DISK2/ORVHELP.HL_" bs=1 seek=9 conv=notrunc 2>/dev/null
fi

# The required space: the sum of the installed (expanded) sizes.
space=0
for f in "$out/DISK1/QUILLSET" "$out/DISK1/QUILLSET.HLP" "$out/DISK1/README.TXT" \
         "$bin/orv" "$bin/orv-cli" "$bin/orv-cli-loc.so" "$bin/orv-cli-draw.so" "$bin/ORVHELP.HLP"; do
    if [ -f "$f" ]; then
        case "$f" in
            "$bin/orv"|"$bin/orv-cli"|"$bin/orv-cli-loc.so"|"$bin/orv-cli-draw.so"|"$bin/ORVHELP.HLP")
                # Only counted when it went onto a disk.
                name=$(basename "$f")
                [ -e "$out/DISK1/${name}_" ] || [ -e "$out/DISK2/${name}_" ] || \
                    [ -e "$out/DISK2/ORVHELP.HL_" -a "$name" = ORVHELP.HLP ] || \
                    [ -e "$out/DISK2/${name%o}_" ] || continue ;;
        esac
        space=$((space + $(stat -c %s "$f")))
    fi
done
sed "s/@SPACE@/$space/" "$src/QUILLSET.INF.in" | sed 's/$/\r/' > "$out/DISK1/QUILLSET.INF"
echo "Sample distribution in $out (required space $space bytes)"
