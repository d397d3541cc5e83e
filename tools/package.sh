#!/usr/bin/env bash
# Builds the Debian package build/orvalis_<version>_amd64.deb (stripped, hardened) from the
# build in build/, and shows what lintian says of it.
#   tools/package.sh        install what is missing, build into build/, run cpack there
# The maintainer and home page are build settings (packaging/README.md):
#   cmake -B build -DORV_MAINTAINER="Jane Doe <jane@example.org>" && tools/package.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"

orv_install_packages
orv_build build
cd "$ORV_ROOT/build"
cpack -G DEB
deb=$(ls "$ORV_ROOT"/build/orvalis_*_amd64.deb)
ls -l "$deb"
if command -v lintian >/dev/null; then
    lintian -EvIL +pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true
fi
