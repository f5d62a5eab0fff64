#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build and test the launcher, when any is missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-networkauth-dev qt6-httpserver-dev qt6-websockets-dev
    libqt6opengl6-dev libgl-dev libvulkan-dev libxkbcommon-dev qt6-qpa-plugins
    libqt6svg6 qt6-image-formats-plugins fonts-dejavu-core
    libarchive-dev libcmark-dev libqrencode-dev libtomlplusplus-dev zlib1g-dev libssl-dev libsecret-1-dev
    libarchive-tools
    openjdk-17-jdk-headless
    xfsprogs
    curl
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
