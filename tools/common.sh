# Shared by ./run and ./test: install what is missing, then configure and build.
# shellcheck shell=bash

ORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

orv_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

orv_install_packages() {
    local missing=() pkg
    while read -r pkg; do
        case "$pkg" in ''|'#'*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$ORV_ROOT/tools/packages.txt"
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        orv_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        orv_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    # The number tests also run under a German locale.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        echo "Generating the de_DE.UTF-8 locale"
        orv_sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | orv_sudo tee -a /etc/locale.gen >/dev/null
        orv_sudo locale-gen >/dev/null
    fi
}

# orv_build BUILD_DIR [extra cmake arguments...]: configures and builds everything.
# With ORV_TARGETS set (a list of target names), only those and what they need.
orv_build() {
    local dir="$1"; shift
    cmake -S "$ORV_ROOT" -B "$ORV_ROOT/$dir" -DCMAKE_BUILD_TYPE="${ORV_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    local targets=()
    if [ -n "${ORV_TARGETS:-}" ]; then
        read -r -a targets <<<"$ORV_TARGETS"
        targets=(--target "${targets[@]}")
    fi
    cmake --build "$ORV_ROOT/$dir" --parallel "${ORV_JOBS:-$(nproc)}" "${targets[@]}"
}
