#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Reredure.
# Arguments are passed on to the program.
set -euo pipefail
# Files named on the command line are relative to the folder the user started in.
CALLER_DIR="$PWD"
cd "$(dirname "$0")"
scripts/deps.sh
source scripts/env.sh

BUILD_DIR=build/release
PROGRAM="$PWD/$BUILD_DIR/reredure"
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release -DREREDURE_TESTS=OFF \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target reredure

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/runtime-$(id -u)"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

cd "$CALLER_DIR"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$PROGRAM" "$@"
fi
AUTH_FILE="${TMPDIR:-/tmp}/reredure-xvfb.auth"
echo "No display: starting Reredure under xvfb-run on display :99. To see it, run it where a" >&2
echo "display is, or take a screenshot meanwhile (ImageMagick):" >&2
echo "  XAUTHORITY=$AUTH_FILE DISPLAY=:99 import -window root shot.png" >&2
exec xvfb-run -n 99 -f "$AUTH_FILE" -s "-screen 0 1280x800x24" "$PROGRAM" "$@"
