#!/usr/bin/env bash
# PackagingTest.sh BUILD_DIR SOURCE_DIR MIME_TYPE_OF
# Installs the build into a temporary prefix and checks what a desktop reads from it; then
# builds the Debian package into a temporary folder, checks its control fields and file list,
# unpacks it and runs the programs from the unpacked tree.
set -uo pipefail
build=$1 src=$2 mimetypeof=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
id=org.orvalis.Orvalis

# --- the install tree -------------------------------------------------------------------
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
for f in bin/orv bin/orv-cli bin/quillset share/orvalis/ORVHELP.HLP share/orvalis/QUILLSET.HLP \
         share/applications/$id.desktop share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png; do
    check "installed $f" test -s "$prefix/$f"
done
check "desktop entry validates" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "desktop entry: Office;Finance; and the MIME type" \
    grep -qx 'Categories=Office;Finance;' "$prefix/share/applications/$id.desktop"
check "desktop entry: MimeType" \
    grep -qx 'MimeType=application/x-orvalis-estimate;' "$prefix/share/applications/$id.desktop"
check "metainfo validates" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
check "48x48 icon is 48 by 48" \
    bash -c "file '$prefix/share/icons/hicolor/48x48/apps/$id.png' | grep -q '48 x 48'"

# The MIME database compiled from the tree maps .rsk in any case to the estimate type.
check "update-mime-database" update-mime-database "$prefix/share/mime"
types=$(XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$tmp/nohome" QT_QPA_PLATFORM=offscreen \
        "$mimetypeof" x.rsk X.RSK Estimate.Rsk x.prn)
expected=$'application/x-orvalis-estimate\napplication/x-orvalis-estimate\napplication/x-orvalis-estimate'
check "QMimeDatabase maps x.rsk, X.RSK, Estimate.Rsk (got: $(echo $types))" \
    test "$(echo "$types" | head -3)" = "$expected"
check "x.prn is not claimed" test "$(echo "$types" | tail -1)" != application/x-orvalis-estimate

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
    depends=$(sed -n 's/^Depends: //p' "$tmp/control")
    for d in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 libmspack0 libc6 libstdc++6 \
             fonts-liberation2 fonts-wine; do
        check "Depends names $d" bash -c "echo '$depends' | grep -q '\\b$d\\b'"
    done
    dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
    for f in ./usr/bin/orv ./usr/bin/orv-cli ./usr/bin/quillset ./usr/share/orvalis/ORVHELP.HLP \
             ./usr/share/applications/$id.desktop ./usr/share/mime/packages/$id.xml \
             ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$id.png \
             ./usr/share/icons/hicolor/scalable/apps/$id.svg \
             ./usr/share/doc/orvalis/examples/sample.rsk; do
        check "package holds $f" grep -qx "$f" "$tmp/files"
    done
    check "package holds nothing outside /usr" bash -c "! grep -v '^\./usr\(/\|$\)' '$tmp/files' | grep -qvx './'"
    check "package holds no test program" bash -c "! grep -q '_tests\|mime-type-of\|render-icon' '$tmp/files'"

    root=$tmp/unpacked
    dpkg-deb -x "$deb" "$root"
    check "unpacked orv-cli show of the sample" \
        bash -c "QT_QPA_PLATFORM=offscreen '$root/usr/bin/orv-cli' show '$root/usr/share/doc/orvalis/examples/sample.rsk' >'$tmp/show.txt'"
    check "orv-cli show gives the sample's heading" grep -q 'Riverside Community Centre' "$tmp/show.txt"
    check "unpacked orv-cli --version" bash -c "'$root/usr/bin/orv-cli' --version | grep -qx 'orv-cli $version'"
    check "unpacked orv --version" bash -c "'$root/usr/bin/orv' --version | grep -qx 'orv $version'"
    check "unpacked orv finds its help file" \
        bash -c "'$root/usr/bin/orv' --help | grep -qx 'Help file: $root/usr/share/orvalis/ORVHELP.HLP'"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
