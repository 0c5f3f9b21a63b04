#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Reredure.
# Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
source scripts/env.sh

BUILD_DIR=build/release
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release -DREREDURE_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target reredure

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/reredure" "$@"
fi
echo "No display: starting Reredure under xvfb-run. To see it, run it where a display is," >&2
echo "or take a screenshot meanwhile: DISPLAY=:99 import -window root shot.png" >&2
exec xvfb-run -n 99 -s "-screen 0 1280x800x24" "$BUILD_DIR/reredure" "$@"
