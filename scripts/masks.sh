# The masks of the golden comparisons, sourced by the end-to-end tests
# (tests/e2e/lib.sh) and by compare-reports.sh: the run's own time stamps,
# ctime texts, build stamp and memory figures, each only in the report
# element, log line or banner that carries it (a date, time or number of the
# part's own data stays as it stands). With KEEP_TIMES=1 time stamps and ctime
# texts stay.
STAMP_PATTERN='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\.[0-9]{2}'
CTIME_PATTERN='[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}'
BUILD_PATTERN='[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}'

# Masks the file named (standard input without a name) onto standard output.
mask_run_stamps() {
    local times=(
        -e "s/(\+\+\+KavoTalvex \[)${STAMP_PATTERN}\]/\1<TIME-STAMP>]/g"
        -e "s#<((Start|End)(LoadPart|Update)?DateTime)>${STAMP_PATTERN}</#<\1><TIME-STAMP></#g"
        -e "s/(Init Logfile at |Start Check at  |Finished checking at  |<Build: [^>]*> at )${CTIME_PATTERN}/\1<CTIME>/g"
    )
    [ "${KEEP_TIMES:-}" = "1" ] && times=()
    sed -E \
        "${times[@]}" \
        -e "s/(<BuildDate>|<Build: |^KavoTalvex Release: .*)${BUILD_PATTERN}/\1<BUILD-STAMP>/g" \
        -e 's/(Info: (Memory Load   |dwAvailPhys|dwAvailPageFile|dwAvailVirtual) = )-?[0-9]+$/\1<MEMORY>/' \
        -e 's#<(StartLoadPartMemoryAllocation|EndLoadPartMemoryAllocation)>[0-9]+</#<\1><MEMORY></#g' \
        "$@"
}
