#!/usr/bin/env bash
# The goldens' masking hides only the run's own stamps, build stamp and memory
# figures where the run writes them; the part's own data stays as it is.
source "$(dirname "$0")/lib.sh"

cat >volatile.txt <<'TEXT'
+++KavoTalvex [2026-01-01 00:00.00]: x
  <StartDateTime>2026-01-01 00:00.00</StartDateTime>
  <EndUpdateDateTime>2026-01-01 00:00.00</EndUpdateDateTime>
Init Logfile at Wed Dec  9 14:03:40 2026
Finished checking at  Wed Dec  9 14:03:40 2026
Start of: T V3 <Build: Dec  9 2026  14:00:00> at Wed Dec  9 14:03:40 2026
  <BuildDate>Dec  9 2026  14:00:00</BuildDate>
KavoTalvex Release: T V3 (Kavo CR2212) Dec  9 2026  14:00:00 
Info: dwAvailVirtual = 1234
  <StartLoadPartMemoryAllocation>77</StartLoadPartMemoryAllocation>
          <Value>2026-01-01 00:00.00</Value>
          <Titel>Wed Dec  9 14:03:40 2026</Titel>
      <PartHistory_1>1 Dec  9 2026  14:00:00 ws1</PartHistory_1>
          <Name>Info: dwAvailPhys = 5</Name>
TEXT
cat >expected.txt <<'TEXT'
+++KavoTalvex [<TIME-STAMP>]: x
  <StartDateTime><TIME-STAMP></StartDateTime>
  <EndUpdateDateTime><TIME-STAMP></EndUpdateDateTime>
Init Logfile at <CTIME>
Finished checking at  <CTIME>
Start of: T V3 <Build: <BUILD-STAMP>> at <CTIME>
  <BuildDate><BUILD-STAMP></BuildDate>
KavoTalvex Release: T V3 (Kavo CR2212) <BUILD-STAMP> 
Info: dwAvailVirtual = <MEMORY>
  <StartLoadPartMemoryAllocation><MEMORY></StartLoadPartMemoryAllocation>
          <Value>2026-01-01 00:00.00</Value>
          <Titel>Wed Dec  9 14:03:40 2026</Titel>
      <PartHistory_1>1 Dec  9 2026  14:00:00 ws1</PartHistory_1>
          <Name>Info: dwAvailPhys = 5</Name>
TEXT
mask volatile.txt | diff -u expected.txt - >&2 || fail "masking differs from expected.txt"

# scripts/compare-reports.sh masks the same, and the timers' seconds and the
# program's release label as well: two runs of different builds then differ
# only in what the builds do differently.
mkdir -p run_a/sub run_b/sub
cat >run_a/run.log <<'TEXT'
Init Logfile at Wed Dec  9 14:03:40 2026
KavoTalvex Release: TalvexForKavo V3-001 (Kavo CR2212) Dec  9 2026  14:00:00 
0.) CHECK_MODEL_SECTION   0.000229 sec  [1]
End of: TalvexForKavo Real Time = 0.050281
TEXT
cat >run_b/run.log <<'TEXT'
Init Logfile at Thu Dec 10 09:00:01 2026
KavoTalvex Release: TalvexForKavo V2.0.2.41 (Kavo 10) Dec 10 2026  08:00:00 
0.) CHECK_MODEL_SECTION   1.5 sec  [1]
End of: TalvexForKavo Real Time = 12.000001
TEXT
printf '  <ProgramRelease>V2.0.1.27 (Kavo 7.5) (intern)</ProgramRelease>\n  <Value>1</Value>\n' >run_a/sub/p.xml
printf '  <ProgramRelease>V3-001 (Kavo CR2312) (intern)</ProgramRelease>\n  <Value>2</Value>\n' >run_b/sub/p.xml
touch run_a/only_a.txt
cat >expected.txt <<'TEXT'
Only in run_a: only_a.txt
--- run_a/sub/p.xml
+++ run_b/sub/p.xml
@@ -1,2 +1,2 @@
   <ProgramRelease><RELEASE-LABEL> (intern)</ProgramRelease>
-  <Value>1</Value>
+  <Value>2</Value>
TEXT
set +e
"$KVTX_SOURCE_DIR/scripts/compare-reports.sh" run_a run_b >compared.txt
EXIT_CODE=$?
set -e
expect_exit 1
diff -u expected.txt compared.txt >&2 || fail "compare-reports.sh: output differs from expected.txt"
rm -r run_a/only_a.txt run_a/sub run_b/sub
"$KVTX_SOURCE_DIR/scripts/compare-reports.sh" run_a run_b >compared.txt || fail "run.log differs after masking"
finish
