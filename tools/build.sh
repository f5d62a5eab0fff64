#!/usr/bin/env bash
# Configures the project into build/ once (Ninja; ccache when present) and builds the given targets, or
# everything. CMAKE_BUILD_PARALLEL_LEVEL limits the parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
# A folder configured before keeps its generator and options; cmake --build reconfigures it as needed.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
