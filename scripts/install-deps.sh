#!/usr/bin/env bash
# Puts every Debian package the build, the program and the tests need on a Debian 12 machine.
# Non-interactive and idempotent: packages already present are skipped by apt itself.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libssl-dev liblua5.4-dev
  mdbtools mdbtools-dev libmdb3
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  xvfb xauth iproute2
  qt6-serialport-dev socat
  curl libcurl4-openssl-dev python3 python3-aiosmtpd python3-pyftpdlib python3-openssl python3-openpyxl openssl
  libzip-dev
  cups-daemon cups-client libcups2-dev libqrencode-dev zbar-tools poppler-utils
  fonts-dejavu-core qt6-image-formats-plugins libxlsxwriter-dev sane-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo -E)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
