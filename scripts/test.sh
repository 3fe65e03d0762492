#!/usr/bin/env bash
# Installs what is missing, builds Trassilo with its tests and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# The benchmarks are built too (not run), so they cannot break unnoticed.
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRASSILO_BUILD_TESTS=ON \
      -DTRASSILO_BUILD_BENCH=ON
cmake --build build-tests --parallel 2
# Fuzz the file readers for a short fixed time with ASan and UBSan.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTRASSILO_CORE_ONLY=ON -DTRASSILO_BUILD_TESTS=OFF -DTRASSILO_BUILD_FUZZ=ON
cmake --build build-fuzz --parallel 2
for reader in project settings table; do
  corpus=$(mktemp -d)
  build-fuzz/tests/fuzz/${reader}_reader_fuzz -max_total_time=20 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$corpus" "tests/data/$reader"
  rm -rf "$corpus"
done

# The tests come last, so that their summary closes the output.
# A PDF print queue for the test that sends a job through the spooler.
queue_env=$(scripts/test-print-queue.sh)
set -a
eval "$queue_env"
set +a
cd build-tests
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
