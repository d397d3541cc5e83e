#!/usr/bin/env bash
# Builds the Debian package build/orvalis_<version>_amd64.deb (stripped) from the build in build/
#   tools/package.sh        install what is missing, build into build/, run cpack there
set -euo pipefail
source "$(dirname "$0")/common.sh"

orv_install_packages
orv_build build
cd "$ORV_ROOT/build"
cpack -G DEB
ls -l "$ORV_ROOT"/build/orvalis_*_amd64.deb
