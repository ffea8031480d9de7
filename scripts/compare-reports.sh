#!/usr/bin/env bash
# Compares the output of two check runs, file by file under the same relative
# names: reports, result file, run log, console output, syslog. What changes
# from run to run and from build to build is masked first: time stamps, ctime
# texts, memory figures and the build stamp (the golden tests' masks,
# scripts/masks.sh), the timers' seconds (the tests fix the stand-in's
# clock instead) and the program's release label ("V3-001 (Kavo CR2212)",
# "V2.0.2.41 (Kavo 10)"). Prints a unified diff of each file that still
# differs and names each file that one folder lacks; ends with 0 when nothing
# differs, 1 when something does, 2 on a usage error.
#   scripts/compare-reports.sh <folder> <folder>
set -euo pipefail

if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 <folder> <folder>" >&2
    exit 2
fi
source "$(dirname "$0")/masks.sh"

mask_for_comparison() {
    mask_run_stamps "$1" | sed -E \
        -e 's/^([0-9]+\.\) .*   )-?[0-9]+\.[0-9]+( sec  \[)/\1<SECONDS>\2/' \
        -e 's/(Real Time = )-?[0-9]+\.[0-9]+$/\1<SECONDS>/' \
        -e 's/V[0-9][-0-9.]* \(Kavo [^)]*\)/<RELEASE-LABEL>/g'
}

files_below() {
    (cd "$1" && find . -type f | sed 's#^\./##')
}

status=0
while IFS= read -r name; do
    if [ ! -f "$2/$name" ]; then
        echo "Only in $1: $name"
        status=1
    elif [ ! -f "$1/$name" ]; then
        echo "Only in $2: $name"
        status=1
    else
        diff -u --label "$1/$name" --label "$2/$name" \
            <(mask_for_comparison "$1/$name") <(mask_for_comparison "$2/$name") || status=1
    fi
done < <({ files_below "$1"; files_below "$2"; } | LC_ALL=C sort -u)
exit $status
