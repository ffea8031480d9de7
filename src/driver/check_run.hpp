// The check of one part: report name, updates, report sections, CGM export,
// timer statistic and result line.
#pragma once

// The first-error code of a part whose report file cannot be created.
inline constexpr int kReportNotCreated = -1004;
// The first-error code of a part whose report was created but lost a line.
inline constexpr int kReportNotWritten = -1005;

// Checks the host's work part; part_name is the name the caller knows it by and
// goes only into the result line. Returns the part's first-error code.
int check_one_part(const char* part_name);
// Runs the update steps that are switched on; returns 0.
int run_updates();

// How many entry guards enclose the step that runs now (0 outside any).
inline int guard_depth = 0;

// Called by a guard at catching_depth when its step threw: when the guard
// encloses a running check (the check began at that depth or deeper), the
// exception ended it, and the user is told (run log, console or listing
// window, syslog) that its report is incomplete. An exception caught by a
// guard nested inside the check (a callback the host fires while the check
// runs) ends nothing, and is told nothing here.
void report_check_ended_early(const char* entry, const char* description, int catching_depth);
// Whether the last check created its report file (false before any check).
bool last_report_created();
// Whether it also took every line of the report.
bool last_report_whole();
// Whether the last check's result line reached the result file (true when
// none is named).
bool last_result_line_written();
// No check has run (the start state).
void reset_check_progress();
