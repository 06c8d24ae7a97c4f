#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZemoVT attached to its built-in
# simulated controller. Without a display it shows the command-line demo instead.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
zemo_install_packages
zemo_build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$ZEMO_BUILD/src/app/ZemoVT" --demo "$@"
fi
echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): showing the command-line demo instead."
exec "$ZEMO_ROOT/scripts/demo.sh" "$@"
