#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it.
# Usage: ./run.sh [program arguments]
set -euo pipefail
VERIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/common.sh
. "$VERIMO_ROOT/scripts/common.sh"

verimo_install_packages
verimo_setup_ccache

build="$VERIMO_ROOT/build/release"
cmake -S "$VERIMO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVERIMO_TESTS=OFF -DVERIMO_SANITIZE=OFF >/dev/null
cmake --build "$build" --target verimo -j "$(verimo_jobs)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running Verimo under xvfb-run (a virtual X server)."
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$build/shell/verimo" "$@"
fi
exec "$build/shell/verimo" "$@"
