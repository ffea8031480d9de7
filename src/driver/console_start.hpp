// The console program from its command line to its exit code.
#pragma once

#ifndef KAVOTALVEX_PLUGIN

// The whole run; returns the exit code.
int kavotalvex_main(int argc, char** argv);

// The shell sees only the low byte of an exit code, so a failed run whose
// code is a multiple of 256 (a host code such as 256 or 512) would read as
// success: it ends with kExitLowByteZero instead. Every other code is kept.
inline constexpr int kExitLowByteZero = 125;
// A run that went on to its end after its run log stopped taking lines.
inline constexpr int kExitRunLogLinesLost = -1022;
int shell_exit_status(int code);

// Steps of the run, each returning 0 to go on or the exit code.
void set_run_defaults();
int validate_check_settings();
int validate_cgm_import_settings();
int start_host_session(int argc, char** argv);

#endif
