#!/usr/bin/env bash
# PackagingTest.sh BUILD_DIR SOURCE_DIR MIME_TYPE_OF PRIVATE_LIBDIR
# Installs the build into a temporary prefix and checks what a desktop reads from it, and
# into a temporary home's ~/.local as the README's per-user install; then builds the Debian
# package into a temporary folder, runs lintian on it, checks its control fields and file
# list, unpacks it and runs the programs from the unpacked tree.
set -uo pipefail
build=$1 src=$2 mimetypeof=$3 privlib=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
id=org.orvalis.Orvalis

# --- the install tree -------------------------------------------------------------------
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
icons=(share/icons/hicolor/scalable/apps/$id.svg)
for type in application-x-orvalis-estimate application-x-orvalis-extended-estimate; do
    icons+=(share/icons/hicolor/scalable/mimetypes/$type.svg)
done
for size in 16 22 24 32 48 64 128 256; do
    icons+=(share/icons/hicolor/${size}x$size/apps/$id.png
            share/icons/hicolor/${size}x$size/mimetypes/application-x-orvalis-estimate.png
            share/icons/hicolor/${size}x$size/mimetypes/application-x-orvalis-extended-estimate.png)
done
for f in bin/orv bin/orv-cli bin/quillset $privlib/orv-cli-draw.so $privlib/orv-cli-loc.so \
         share/orvalis/ORVHELP.HLP share/orvalis/QUILLSET.HLP \
         share/applications/$id.desktop share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
         share/doc/orvalis/copyright share/doc/orvalis/changelog.gz \
         share/man/man1/orv.1.gz share/man/man1/orv-cli.1.gz share/man/man1/quillset.1.gz \
         "${icons[@]}"; do
    check "installed $f" test -s "$prefix/$f"
done
for size in 16 22 24 32 48 64 128 256; do
    check "${size}x$size icons are $size by $size" \
        bash -c "file '$prefix'/share/icons/hicolor/${size}x$size/*/*.png | grep -v -c ' $size x $size,' | grep -qx 0"
done
for shot in "$src"/packaging/screenshots/*.png; do
    check "installed screenshot $(basename "$shot")" \
        cmp -s "$shot" "$prefix/share/orvalis/screenshots/$(basename "$shot")"
done
check "metainfo names screenshots that are installed" bash -c "
    grep -o 'screenshots/[^<]*\.png' '$prefix/share/metainfo/$id.metainfo.xml' | sort -u >'$tmp/named'
    test -s '$tmp/named' &&
    while read -r shot; do test -s '$prefix/share/orvalis/'\$shot || exit 1; done <'$tmp/named'"

# The manual pages render without a warning from groff, and list what --help lists.
for page in orv orv-cli quillset; do
    check "man -l $page.1.gz renders cleanly" bash -c "
        out=\$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l '$prefix/share/man/man1/$page.1.gz' 2>&1 >'$tmp/$page.txt')
        [ -z \"\$out\" ] || { echo \"\$out\"; exit 1; }
        grep -q '^NAME' '$tmp/$page.txt' && grep -qi 'exit status' '$tmp/$page.txt'"
done
check "orv's page keeps no build path" bash -c "! grep -q 'Help file:' '$tmp/orv.txt'"
for command in $("$prefix/bin/orv-cli" --help | awk '/^Subcommands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }'); do
    options=$("$prefix/bin/orv-cli" "$command" --help | awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 } on' |
              grep -o -- '--[a-z][a-z-]*' | sort -u)
    check "orv-cli's page has $command with its options ($(echo $options))" bash -c "
        grep -q '^   orv-cli $command ' '$tmp/orv-cli.txt' || exit 1
        section=\$(awk '/^   orv-cli $command /{on=1; next} /^   orv-cli /{on=0} on' '$tmp/orv-cli.txt')
        for o in $(echo $options); do grep -q -- \"\$o\" <<<\"\$section\" || { echo \"missing \$o\"; exit 1; }; done"
done
check "desktop entry validates" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "desktop entry: Office;Finance; and the MIME type" \
    grep -qx 'Categories=Office;Finance;' "$prefix/share/applications/$id.desktop"
check "desktop entry: MimeType names both types" \
    grep -qx 'MimeType=application/x-orvalis-estimate;application/x-orvalis-extended-estimate;' \
    "$prefix/share/applications/$id.desktop"
check "desktop entry: StartupNotify" grep -qx 'StartupNotify=true' "$prefix/share/applications/$id.desktop"
check "metainfo provides both types" bash -c "
    grep -q '<mediatype>application/x-orvalis-estimate</mediatype>' '$prefix/share/metainfo/$id.metainfo.xml' &&
    grep -q '<mediatype>application/x-orvalis-extended-estimate</mediatype>' '$prefix/share/metainfo/$id.metainfo.xml'"
check "metainfo release has its notes" bash -c "
    sed -n '/<release /,/<\/release>/p' '$prefix/share/metainfo/$id.metainfo.xml' | grep -q '<li>'"
check "orv --help names both file types" bash -c "
    '$prefix/bin/orv' --help | grep -q '\.rsk' && '$prefix/bin/orv' --help | grep -q '\.orv'"
check "metainfo validates" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
check "48x48 icon is 48 by 48" \
    bash -c "file '$prefix/share/icons/hicolor/48x48/apps/$id.png' | grep -q '48 x 48'"

# The install compiled the tree's MIME database (a private prefix: as the package's triggers
# would); it maps .rsk in any case to the estimate type and .orv to the extended one.
check "the install ran update-mime-database" test -s "$prefix/share/mime/mime.cache"
check "the install ran update-desktop-database" \
    grep -q "application/x-orvalis-extended-estimate=$id.desktop" "$prefix/share/applications/mimeinfo.cache"
types=$(XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$tmp/nohome" QT_QPA_PLATFORM=offscreen \
        "$mimetypeof" x.rsk X.RSK Estimate.Rsk x.orv x.prn)
expected="application/x-orvalis-estimate application/x-orvalis-estimate application/x-orvalis-estimate application/x-orvalis-extended-estimate"
check "QMimeDatabase maps x.rsk, X.RSK, Estimate.Rsk, x.orv (got: $(echo $types))" \
    test "$(echo $(echo "$types" | head -4))" = "$expected"
check "x.prn is not claimed" bash -c "! echo '$(echo "$types" | tail -1)' | grep -q orvalis"

# What a desktop's own tools say (xdg-mime asks gio on a GNOME desktop) about real files, with
# SHARE as the only data folder besides the system's.
samples=$tmp/samples
mkdir -p "$samples"
cp "$src/examples/sample.rsk" "$samples/x.rsk"
cp "$src/examples/sample.rsk" "$samples/X.RSK"
cp "$src/examples/sample-extended.orv" "$samples/x.orv"
desktop_types() { # HOME DATA_DIRS
    for f in x.rsk X.RSK x.orv; do
        HOME=$1 XDG_DATA_HOME=$1/.local/share XDG_DATA_DIRS=$2 XDG_CURRENT_DESKTOP=GNOME \
            xdg-mime query filetype "$samples/$f"
    done
}
expected_desktop=$'application/x-orvalis-estimate\napplication/x-orvalis-estimate\napplication/x-orvalis-extended-estimate'
if command -v xdg-mime >/dev/null && command -v gio >/dev/null; then
    got=$(desktop_types "$tmp/nohome" "$prefix/share:/usr/share")
    check "xdg-mime query filetype x.rsk X.RSK x.orv in the tree (got: $(echo $got))" \
        test "$got" = "$expected_desktop"
    # The README's per-user install, in a home of its own: nothing to run by hand after it.
    home=$tmp/home
    mkdir -p "$home"
    HOME=$home cmake --install "$build" --prefix "$home/.local" >"$tmp/user-install.log" 2>&1 ||
        { cat "$tmp/user-install.log"; fail "per-user cmake --install"; }
    got=$(desktop_types "$home" /usr/share)
    check "xdg-mime query filetype after the per-user install (got: $(echo $got))" \
        test "$got" = "$expected_desktop"
    check "xdg-mime query default after the per-user install" bash -c "
        HOME='$home' XDG_DATA_HOME='$home/.local/share' XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME \
            xdg-mime query default application/x-orvalis-extended-estimate | grep -qx '$id.desktop'"
else
    echo "skipped: xdg-mime or gio missing (tools/packages.txt lists xdg-utils and libglib2.0-bin)"
fi

# Without a display the programs answer their command line as with one, and say that they
# need one otherwise, instead of aborting.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >/dev/null 2>"$tmp/stderr"; }
while read -r want program args; do
    nodisplay "$prefix/bin/$program" $args
    got=$?
    check "without a display, $program $args exits $want (got $got: $(head -c 200 "$tmp/stderr" | tr '\n' ' '))" \
        test "$got" -eq "$want"
done <<'CASES'
2 orv -x
2 orv a.rsk b.rsk
1 orv -- --help
0 orv --help
0 orv -platform xcb --version
0 quillset --help
2 quillset
CASES
nodisplay "$prefix/bin/orv" a.rsk b.rsk
check "orv's usage error is on stderr" grep -q "only one file can be opened at a time" "$tmp/stderr"

# orv-cli itself links no Qt library (its JSON starts faster than a bare Qt program); the
# system's number format and what it draws come from its private modules, found relative
# to the program.
check "installed orv-cli needs no Qt library" bash -c "
    readelf -d '$prefix/bin/orv-cli' | grep -q 'NEEDED.*libstdc++' &&
    ! readelf -d '$prefix/bin/orv-cli' | grep -q 'NEEDED.*libQt6'"
check "installed orv-cli prints the system's numbers with its module" bash -c "
    LC_ALL=de_DE.UTF-8 '$prefix/bin/orv-cli' show '$src/examples/sample.rsk' | grep -q ' 85\.000 '"
check "installed orv-cli draws with its module" bash -c "
    '$prefix/bin/orv-cli' simulate '$src/examples/sample.rsk' --iterations 200 --histogram '$tmp/h.png' --json >/dev/null &&
    file '$tmp/h.png' | grep -q 'PNG image data, 632 x 376'"

# The installed programs find their help files in PREFIX/share/orvalis.
check "installed orv --version" bash -c "'$prefix/bin/orv' --version | grep -qx 'orv [0-9.]*'"
check "installed orv finds its help file" \
    bash -c "'$prefix/bin/orv' --help | grep -qx 'Help file: $prefix/share/orvalis/ORVHELP.HLP'"

# --- the Debian package -----------------------------------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$tmp/deb/orvalis_${version}_amd64.deb
(cd "$build" && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
check "package file $(basename "$deb")" test -s "$deb"
if [ -s "$deb" ]; then
    dpkg-deb -f "$deb" >"$tmp/control"
    cat "$tmp/control"
    check "Package: orvalis" grep -qx 'Package: orvalis' "$tmp/control"
    check "Version: $version" grep -qx "Version: $version" "$tmp/control"
    check "Architecture: amd64" grep -qx 'Architecture: amd64' "$tmp/control"
    maintainer=$(sed -n 's/^ORV_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
    check "Maintainer: $maintainer" grep -qxF "Maintainer: $maintainer" "$tmp/control"
    check "Homepage" grep -q '^Homepage: https\?://' "$tmp/control"
    depends=$(sed -n 's/^Depends: //p' "$tmp/control")
    for d in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 libmspack0 libc6 libstdc++6 \
             fonts-liberation2 fonts-wine fonts-dejavu-core; do
        check "Depends names $d" bash -c "echo '$depends' | grep -q '\\b$d\\b'"
    done
    dpkg-deb -c "$deb" >"$tmp/listing"
    awk '{print $NF}' "$tmp/listing" >"$tmp/files"
    for f in ./usr/bin/orv ./usr/bin/orv-cli ./usr/bin/quillset ./usr/share/orvalis/ORVHELP.HLP \
             ./usr/share/applications/$id.desktop ./usr/share/mime/packages/$id.xml \
             ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$id.png \
             ./usr/share/icons/hicolor/scalable/apps/$id.svg \
             ./usr/share/doc/orvalis/examples/sample.rsk ./usr/share/doc/orvalis/copyright \
             ./usr/share/doc/orvalis/changelog.gz ./usr/share/man/man1/orv.1.gz \
             ./usr/share/man/man1/orv-cli.1.gz ./usr/share/man/man1/quillset.1.gz \
             ./usr/$privlib/orv-cli-draw.so ./usr/$privlib/orv-cli-loc.so; do
        check "package holds $f" grep -qx "$f" "$tmp/files"
    done
    for module in orv-cli-draw.so orv-cli-loc.so; do
        check "$module is a private, non-executable file" bash -c "
            grep -q '^-rw-r--r-- .* \./usr/$privlib/$module\$' '$tmp/listing'"
    done
    check "package holds no shared object in the library search path" \
        bash -c "! grep -q '^\./usr/lib/\([^/]*/\)\?[^/]*\.so' '$tmp/files'"
    check "package holds nothing outside /usr" bash -c "! grep -v '^\./usr\(/\|$\)' '$tmp/files' | grep -qvx './'"
    check "package holds no test program" bash -c "! grep -q '_tests\|mime-type-of\|render-icon' '$tmp/files'"
    check "package holds no cache of the tree it was staged in" \
        bash -c "! grep -q 'mime/mime.cache\|mimeinfo.cache\|icon-theme.cache' '$tmp/files'"

    # What a Debian maintainer would send back: any error or warning of lintian's.
    if command -v lintian >/dev/null; then
        lintian -EvIL +pedantic --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1
        cat "$tmp/lintian.txt"
        check "lintian reports no error or warning" bash -c "! grep -q '^[EW]: ' '$tmp/lintian.txt'"
    else
        echo "skipped: lintian is not installed (tools/packages.txt lists it)"
    fi

    root=$tmp/unpacked
    dpkg-deb -x "$deb" "$root"
    check "unpacked orv-cli show of the sample" \
        bash -c "QT_QPA_PLATFORM=offscreen '$root/usr/bin/orv-cli' show '$root/usr/share/doc/orvalis/examples/sample.rsk' >'$tmp/show.txt'"
    check "orv-cli show gives the sample's heading" grep -q 'Riverside Community Centre' "$tmp/show.txt"
    check "unpacked orv-cli --version" bash -c "'$root/usr/bin/orv-cli' --version | grep -qx 'orv-cli $version'"
    check "unpacked orv-cli prints with its module" bash -c "
        '$root/usr/bin/orv-cli' print '$root/usr/share/doc/orvalis/examples/sample.rsk' --costs '$tmp/costs.pdf' >/dev/null &&
        head -c 5 '$tmp/costs.pdf' | grep -qx '%PDF-'"
    check "unpacked orv --version" bash -c "'$root/usr/bin/orv' --version | grep -qx 'orv $version'"
    check "unpacked orv finds its help file" \
        bash -c "'$root/usr/bin/orv' --help | grep -qx 'Help file: $root/usr/share/orvalis/ORVHELP.HLP'"
    # The package's triggers compile its MIME data; done here by hand on the unpacked tree.
    if command -v xdg-mime >/dev/null && command -v gio >/dev/null; then
        update-mime-database "$root/usr/share/mime"
        got=$(desktop_types "$tmp/nohome" "$root/usr/share:/usr/share")
        check "xdg-mime query filetype in the package's tree (got: $(echo $got))" \
            test "$got" = "$expected_desktop"
    fi
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
