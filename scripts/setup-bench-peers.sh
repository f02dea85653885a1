#!/usr/bin/env bash
# Installs what scripts/setup-packages.sh installs and, besides, the black-box peers the
# benchmarks measure our renderer against (f3d, Debian's glTF viewer). The tests never need the
# peers: scripts/test.sh does not run this.
set -euo pipefail
VISTREL_EXTRA_PACKAGES="f3d" exec "$(dirname "$0")/setup-packages.sh"
