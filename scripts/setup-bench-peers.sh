#!/usr/bin/env bash
# Installs the measuring peers that some benchmarks and reports run beside our renderer, as
# black boxes (never read or linked). Not needed to build, test or run the system: only for
# running those reports by hand. Runs as root or through sudo; installs nothing that is there.
set -euo pipefail

PACKAGES=(
  # the picture quality report's path-traced reference and real-time peer (bench/quality)
  blender
  python3-numpy
)

if dpkg-query -W -f='${Status}\n' "${PACKAGES[@]}" 2>/dev/null | grep -c "install ok installed" \
  | grep -qx "${#PACKAGES[@]}"; then
  exit 0
fi
SUDO=$([ "$(id -u)" -eq 0 ] || echo sudo)
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
