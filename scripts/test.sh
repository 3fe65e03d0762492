#!/usr/bin/env bash
# Installs what is missing, builds Trassilo with its tests and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRASSILO_BUILD_TESTS=ON
cmake --build build-tests
# A PDF print queue for the test that sends a job through the spooler.
queue_env=$(scripts/test-print-queue.sh)
set -a
eval "$queue_env"
set +a
cd build-tests
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
