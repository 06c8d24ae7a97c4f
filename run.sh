#!/usr/bin/env bash
# Installs what is missing, builds, and shows the tool talking to the simulated controller.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
zemo_install_packages
zemo_build
exec "$ZEMO_ROOT/scripts/demo.sh" "$@"
