#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
source scripts/env.sh

BUILD_DIR="${REREDURE_TEST_BUILD_DIR:-build/test}"
elapsed() { echo "$(( $(date +%s) - $1 ))s"; }

# A unity build compiles a few units at a time in one translation unit, which keeps a
# clean build on two cores well inside the CI budget. The benchmarks are built (never
# run) so that a change to what they call cannot leave them broken unnoticed.
t=$(date +%s)
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DREREDURE_TESTS=ON -DREREDURE_SANITIZE=ON -DREREDURE_BENCH=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 >/dev/null
echo "Configure: $(elapsed "$t")"

t=$(date +%s)
cmake --build "$BUILD_DIR" -j "$JOBS"
echo "Build: $(elapsed "$t")"

# The server for the network tests runs only while the tests do.
source scripts/fbserver.sh
trap fbserver_stop EXIT
fbserver_start

ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
