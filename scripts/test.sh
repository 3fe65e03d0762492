#!/usr/bin/env bash
# The project's test command (CI runs it through .ci/run). In this order it
# installs the Debian packages that are missing; fails on C++ files that
# clang-format 14 would change; builds with warnings as errors everything with
# the benchmarks (build-tests), the program with every test and the fuzz targets
# with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan, clang) and the
# engine tests with ThreadSanitizer (build-tsan); fuzzes the file readers;
# runs the tests under the sanitizers; builds the Debian package and tests it on
# a fresh Debian 12 system; and last runs all tests of build-tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror

# build DIR TARGET CMAKE_OPTION...: configures one build folder and builds TARGET
# (all: everything) in it.
build() {
  local dir=$1 target=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRASSILO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" --parallel 2 --target "$target"
}
# The sanitizer builds are at -O1 with line tables (the sanitizers' own advice,
# and half the compile time of -O2 -g) and check the contracts that comments
# state (TRASSILO_ASSERT).
sanitized() { build "$@" -DTRASSILO_ASSERT=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"; }

# The benchmarks are built too (not run), so they cannot break unnoticed.
build build-tests all -DTRASSILO_BUILD_BENCH=ON
# The whole program with every test (CORE_ONLY said: a folder configured
# before the window code was sanitized remembers ON).
sanitized build-asan all -DCMAKE_CXX_COMPILER=clang++ -DTRASSILO_BUILD_FUZZ=ON -DTRASSILO_CORE_ONLY=OFF
sanitized build-tsan engine_tests -DTRASSILO_CORE_ONLY=ON -DTRASSILO_SANITIZE=thread

# Fuzz the file readers (project, settings, table) for a short fixed time.
for reader in project settings table; do
  corpus=$(mktemp -d)
  build-asan/tests/fuzz/${reader}_reader_fuzz -max_total_time=20 -print_final_stats=1 \
      -artifact_prefix=build-asan/ "$corpus" "tests/data/$reader"
  rm -rf "$corpus"
done

# A PDF print queue for the test that sends a job through the spooler; it is
# named to the test in PRINTER and never made the system's default printer.
queue_env=$(scripts/test-print-queue.sh)
set -a
eval "$queue_env"
set +a

# Every test of build-asan, the window tests among them (headless).
ctest --test-dir build-asan --output-on-failure -j2
build-tsan/tests/engine_tests --gtest_brief=1

# The Debian package, built and checked by lintian, then installed, checked and
# removed on a fresh Debian 12 system.
scripts/package.sh
tests/check-package.sh build-package/trassilo_*_amd64.deb

# The tests come last, so that their summary closes the output.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests --output-on-failure -j2
echo "scripts/test.sh passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
