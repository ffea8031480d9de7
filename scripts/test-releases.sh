#!/usr/bin/env bash
# Builds the deliverables for every host release (CMake presets r4 ... cr2312,
# in build/<preset>), checks that each build holds exactly its deliverables
# under their names and exports exactly its entries, and runs the end-to-end
# goldens of one release of each distinct behaviour. In the build folders of
# one release of each behaviour it then builds everything and runs the unit
# tests (ctest; the goldens ran already). Then one legacy build under the
# sanitizers, and the 32-bit builds of the releases 4 to 7.5 with their tests.
# ccache, when installed, shares the compiled sources between the builds:
# only the release table differs between them (and the host's record layouts
# between the legacy and the current builds).
# Each step prints its counts ("<step>: N passed, N failed, N skipped") and
# its skipped tests with their reasons; run alone, the script ends with their
# sum ("total: ...", scripts/test-counts.sh).
#
# With release names as arguments only those releases are built and checked
# (no sanitizer or 32-bit build, unit tests where the release is one of
# UNIT_TEST_RELEASES); KVTX_UPDATE_GOLDEN=1 rewrites their goldens (but
# under CI, tests/e2e/lib.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-counts.sh

RELEASES=(4 5 6 7 7.5 8.5 9 10 11 12 CR1880 CR1926 CR1980 CR2007 CR2212 CR2306 CR2312)
ALL_RELEASES=1
[ $# -gt 0 ] && { RELEASES=("$@"); ALL_RELEASES=0; }
# The releases whose goldens run: one of each behaviour, 7 for 4 to 7, 7.5,
# 8.5, 9, 10 for 10 and 11, 12 for 12 to CR1980, CR2007 for CR2007 and CR2212
# (the default build; their consoles write the host's minor release), and both
# CR2306 and CR2312, which behave alike but have goldens each.
GOLDEN_RELEASES=(7 7.5 8.5 9 10 12 CR2007 CR2306 CR2312)
SANITIZED_RELEASE=7.5
# The unit tests run in the same builds, one of each behaviour.
UNIT_TEST_RELEASES=("${GOLDEN_RELEASES[@]}")
# The releases 4 to 7.5 also run on 32-bit x86: each is built (presets
# r4-32 ... r7-32, legacy32), and the unit tests, the stand-in's tests and the
# release's goldens run in those of M32_TESTED (4 to 7 and 7.5 behave apart);
# the others build their deliverables, which share all but the release table
# with those of 7 (ccache has the compiles): their tests would repeat 7's.
M32_PRESETS=(r4-32 r5-32 r6-32 r7-32 legacy32)
M32_TESTED=(r7-32 legacy32)

if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

preset_of() {
    case "$1" in
        CR*) echo "${1,,}" ;;
        *) echo "r${1//./}" ;;
    esac
}

is_legacy() {
    case "$1" in 4 | 5 | 6 | 7 | 7.5) return 0 ;; *) return 1 ;; esac
}

# Whether the first argument is one of the others.
is_one_of() {
    local item="$1" each
    shift
    for each in "$@"; do [ "$each" = "$item" ] && return 0; done
    return 1
}

is_golden() { is_one_of "$1" "${GOLDEN_RELEASES[@]}"; }

status=0
problem() {
    echo "FAIL: $*" >&2
    status=1
}

# The files a release's build must hold in its src folder, and nothing else
# of the kind: the console program (not for 4 to 7.5), the plug-in, objprobe,
# and the links under the plain names.
check_deliverables() {
    local release="$1" dir="$2/src" expected actual
    expected="libobjprobe.so libtalvex_intern.so libtalvex_intern_$release.so"
    is_legacy "$release" || expected="KavoTalvex_64_$release kavotalvex $expected"
    expected="$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')"
    actual="$(cd "$dir" && { ls -d KavoTalvex_64_* kavotalvex lib*.so 2>/dev/null || true; } |
        sort | tr '\n' ' ')"
    local failed=0
    [ "$actual" = "$expected" ] ||
        { problem "$release: deliverables [$actual], expected [$expected]"; failed=1; }

    local exports want entry
    exports="$(nm -D --defined-only "$dir/libtalvex_intern_$release.so" | awk '$2 == "T" {print $3}' | sort | tr '\n' ' ')"
    want="StartOfProgram Talvex_Interactive_Entry rqusr rqusr_ask_unload rqusr_cleanup"
    is_legacy "$release" || want="StartOfProgram Talvex_Interactive_Entry rqsta rqusr rqusr_ask_unload rqusr_cleanup"
    [ "$exports" = "$want " ] ||
        { problem "$release: the plug-in exports [$exports], expected [$want]"; failed=1; }
    count_step "$release: deliverables" $((1 - failed)) "$failed" 0
}

# Builds one release's deliverables (and the host program where goldens run)
# in its configured build folder.
build_release() {
    local release="$1" dir="$2"
    local targets=(talvex_intern objprobe)
    is_legacy "$release" || targets+=(kavotalvex)
    is_golden "$release" && targets+=(kavohost-run)
    cmake --build "$dir" --target "${targets[@]}" -j "${KVTX_JOBS:-$(nproc)}" >"$dir.build.log" 2>&1 ||
        { cat "$dir.build.log" >&2; return 1; }
}

# The release's end-to-end goldens, counted as one test (as ctest runs them).
run_goldens() {
    local release="$1" dir="$2"
    if KVTX_BIN_DIR="$PWD/$dir" KVTX_SOURCE_DIR="$PWD" bash tests/e2e/releases/run_release.sh "$release"; then
        count_step "$release: end-to-end goldens ($dir)" 1 0 0
    else
        problem "$release: end-to-end goldens ($dir)"
        count_step "$release: end-to-end goldens ($dir)" 0 1 0
    fi
}

# Builds everything in a release's build folder (the unit tests, the
# stand-in's tests) and runs ctest there but for the goldens.
run_unit_tests() {
    local release="$1" dir="$2" begun=$SECONDS
    if ! cmake --build "$dir" -j "${KVTX_JOBS:-$(nproc)}" >"$dir.build.log" 2>&1; then
        cat "$dir.build.log" >&2
        problem "$release: build of the unit tests"
        count_failed_step "$release: unit tests ($dir)" "the build failed"
        return
    fi
    counted_ctest "$release: unit tests ($dir)" "$dir.ctest.log" --test-dir "$dir" -LE e2e \
        -j "${KVTX_JOBS:-$(nproc)}" --output-on-failure || problem "$release: unit tests ($dir)"
    echo "$release: unit tests: $((SECONDS - begun)) s"
}

started=$SECONDS
for release in "${RELEASES[@]}"; do
    preset="$(preset_of "$release")"
    dir="build/$preset"
    echo "=== host release $release ($dir) ==="
    if ! cmake --preset "$preset" >/dev/null || ! build_release "$release" "$dir"; then
        problem "$release: build"
        count_failed_step "$release: build" "the build failed"
        continue
    fi
    check_deliverables "$release" "$dir"
    is_golden "$release" && run_goldens "$release" "$dir"
    is_one_of "$release" "${UNIT_TEST_RELEASES[@]}" && run_unit_tests "$release" "$dir"
done

if [ "$ALL_RELEASES" = 0 ]; then
    echo "=== host releases: $((SECONDS - started)) s ==="
    print_total $status
    exit $status
fi

echo "=== host release $SANITIZED_RELEASE under the sanitizers ==="
dir="build/$(preset_of "$SANITIZED_RELEASE")-sanitize"
if cmake -S . -B "$dir" -DKVTX_HOST_RELEASE="$SANITIZED_RELEASE" -DCMAKE_BUILD_TYPE=Debug \
    -DKVTX_SANITIZE=ON -DKVTX_BENCHMARKS=OFF >/dev/null && build_release "$SANITIZED_RELEASE" "$dir"; then
    run_goldens "$SANITIZED_RELEASE" "$dir"
else
    problem "$SANITIZED_RELEASE: sanitized build"
    count_failed_step "$SANITIZED_RELEASE: sanitized build" "the build failed"
fi

for preset in "${M32_PRESETS[@]}"; do
    echo "=== 32-bit build $preset ==="
    begun=$SECONDS
    if ! cmake --preset "$preset" >/dev/null; then
        problem "$preset: configure"
        count_failed_step "$preset: configure" "it failed"
        continue
    fi
    targets=(--target talvex_intern objprobe)
    is_one_of "$preset" "${M32_TESTED[@]}" && targets=()
    if ! cmake --build --preset "$preset" "${targets[@]}" >"build/$preset.build.log" 2>&1; then
        cat "build/$preset.build.log" >&2
        problem "$preset: build"
        count_failed_step "$preset: build" "the build failed"
        continue
    fi
    if [ ${#targets[@]} -eq 0 ]; then
        counted_ctest "$preset: tests" "build/$preset.ctest.log" --preset "$preset" ||
            problem "$preset: tests"
        echo "$preset: $((SECONDS - begun)) s"
    else
        echo "$preset: deliverables built, no tests run (those of r7-32 cover them), $((SECONDS - begun)) s"
    fi
done

echo "=== host releases: $((SECONDS - started)) s ==="
print_total $status
exit $status
