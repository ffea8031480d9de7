// The guard of the check tool's exported entries and callbacks: a step that
// throws is written to the syslog under the entry's name, a check that it
// ended early is told to the user, and the entry goes on with what it still
// has to do.
#pragma once

#include <string>

#include "common/entry_guard.hpp"
#include "common/run_settings.hpp"
#include "driver/check_run.hpp"
#include "pelk/pelk_general_util.hpp"

// Writes "<entry>: exception: <description>" to the syslog; when the guard
// encloses a check that the exception ended, the user learns that its report
// is incomplete.
inline void log_entry_exception(const char* entry, const std::string& description) {
    pelk_syslog_printf("\n+++%s: %s: exception: %s\n", program_name, entry, description.c_str());
    report_check_ended_early(entry, description.c_str(), guard_depth);
}

// Counts the guard for as long as its step runs.
class GuardDepthScope {
  public:
    GuardDepthScope() noexcept { ++guard_depth; }
    ~GuardDepthScope() { --guard_depth; }
    GuardDepthScope(const GuardDepthScope&) = delete;
    GuardDepthScope& operator=(const GuardDepthScope&) = delete;
};

// Runs the step of the entry; false when it threw (the syslog tells what).
template <typename Step>
bool run_guarded(const char* entry, Step&& step) noexcept {
    const GuardDepthScope scope;
    return guard_entry(
        step, [entry](const std::string& description) { log_entry_exception(entry, description); });
}
