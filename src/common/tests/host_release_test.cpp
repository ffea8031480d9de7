// The table of host releases against the builds as they are released: every
// row's identity texts and switches, written out here release by release, and
// the build's own row, identity and host record layout for the release it is
// built for (KVTX_TEST_BUILD_RELEASE, the build switch as CMake passes it).
#include "common/host_release.hpp"

#include <rq/rq.h>

#include "common/run_settings.hpp"
#include "driver/part_callbacks.hpp"
#include "support/test_support.hpp"
#include "utils/report_frame.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>

#ifndef KVTX_TEST_BUILD_RELEASE
#error "KVTX_TEST_BUILD_RELEASE must name the host release of the build"
#endif

namespace {

using LW = LineWidthAction;

// What each build is. `legacy`: release line V2.0.1.27 (hosts 4 to 7.5), plug-in
// only, without callbacks, run log or console program. `callbacks`: how many
// part events rqsta registers.
struct Build {
    const char* name;
    const char* program_name;
    const char* console_label;  // the plug-in's label adds " (intern)"
    bool legacy;
    bool snapshot;
    bool console_minor;  // KavoVersion shows the minor release (console only)
    bool jump_over;
    bool displayed_texts;
    bool annotations_from_part;
    LW line_width;
    int callbacks;
    int callback_part_name_size;
};

constexpr const char kV2[] = "KavoTalvex";
constexpr const char kV3[] = "TalvexForKavo";

// clang-format off
constexpr Build kBuilds[] = {
    // name      program  console label               legacy snap   minor  jump   texts  part   width         cb  names
    {"4",      kV2, "V2.0.1.27 (Kavo 4)",      true,  false, false, false, false, false, LW::none,       0, 3469},
    {"5",      kV2, "V2.0.1.27 (Kavo 5)",      true,  false, false, false, false, false, LW::none,       0, 3469},
    {"6",      kV2, "V2.0.1.27 (Kavo 6)",      true,  false, false, false, false, false, LW::none,       0, 3469},
    {"7",      kV2, "V2.0.1.27 (Kavo 7)",      true,  false, false, false, false, false, LW::none,       0, 3469},
    {"7.5",    kV2, "V2.0.1.27 (Kavo 7.5)",    true,  true,  false, false, false, false, LW::none,       0, 3469},
    {"8.5",    kV2, "V2.0.2.41 (Kavo 8.5)",    false, true,  false, false, false, false, LW::check_only, 8, 257},
    {"9",      kV2, "V2.0.2.41 (Kavo 9)",      false, true,  false, false, true,  true,  LW::check_only, 8, 257},
    {"10",     kV2, "V2.0.2.41 (Kavo 10)",     false, true,  false, true,  true,  true,  LW::set_map,    9, 3469},
    {"11",     kV2, "V2.0.2.41 (Kavo 11)",     false, true,  false, true,  true,  true,  LW::set_map,    9, 3469},
    {"12",     kV2, "V2.0.2.41 (Kavo 12)",     false, true,  false, true,  true,  false, LW::set_map,    9, 3469},
    {"CR1880", kV2, "V2.0.2.41 (Kavo CR1880)", false, true,  false, true,  true,  false, LW::set_map,    9, 3469},
    {"CR1926", kV2, "V2.0.2.41 (Kavo CR1926)", false, true,  false, true,  true,  false, LW::set_map,    9, 3469},
    {"CR1980", kV2, "V2.0.2.41 (Kavo CR1980)", false, true,  false, true,  true,  false, LW::set_map,    9, 3469},
    {"CR2007", kV3, "V3-001 (Kavo CR2007)",    false, true,  true,  true,  true,  false, LW::set_map,    9, 3469},
    {"CR2212", kV3, "V3-001 (Kavo CR2212)",    false, true,  true,  true,  true,  false, LW::set_map,    9, 3469},
    {"CR2306", kV3, "V3-001 (Kavo CR2306)",    false, true,  false, true,  true,  false, LW::set_map,    9, 3469},
    {"CR2312", kV3, "V3-001 (Kavo CR2312)",    false, true,  false, true,  true,  false, LW::set_map,    9, 3469},
};
// clang-format on

const Build* build_named(const std::string& name) {
    for (const Build& build : kBuilds)
        if (name == build.name) return &build;
    return nullptr;
}

std::string plugin_label(const Build& build) {
    return std::string(build.console_label) + " (intern)";
}

// The label this form of the tool shows.
std::string label_of_form(const Build& build) {
#ifdef KAVOTALVEX_PLUGIN
    return plugin_label(build);
#else
    return build.console_label;
#endif
}

void expect_row_is(const HostReleaseTraits& row, const Build& b) {
    SCOPED_TRACE(b.name);
    EXPECT_STREQ(row.name, b.name);
    EXPECT_STREQ(row.program_name, b.program_name);
    EXPECT_STREQ(row.console_label, b.console_label);
    EXPECT_EQ(row.plugin_label, plugin_label(b));
    EXPECT_EQ(row.console_program, !b.legacy);
    EXPECT_EQ(row.run_log, !b.legacy);
    EXPECT_EQ(row.echo_result_line, b.legacy);
    EXPECT_EQ(row.max_assembly_level_line, !b.legacy);
    EXPECT_EQ(row.console_minor_release, b.console_minor);
    EXPECT_EQ(row.part_family_lines, !b.legacy);
    EXPECT_EQ(row.lock_queries, !b.legacy);
    EXPECT_EQ(row.feature_display_names, !b.legacy);
    EXPECT_EQ(row.assembly_level_filter, !b.legacy);
    EXPECT_EQ(row.mating_conditions, b.legacy);
    EXPECT_EQ(row.jump_over_line, b.jump_over);
    EXPECT_EQ(row.displayed_texts, b.displayed_texts);
    EXPECT_EQ(row.annotations_from_part, b.annotations_from_part);
    EXPECT_EQ(row.line_width_action, b.line_width);
    EXPECT_EQ(row.delete_attributes_action, !b.legacy);
    EXPECT_EQ(row.drawing_snapshot, b.snapshot);
    EXPECT_EQ(row.callback_modes, b.callbacks > 0);
    EXPECT_EQ(row.post_save_as_event, b.callbacks == 9);
    EXPECT_EQ(row.callback_part_name_size, b.callback_part_name_size);
}

// The identity texts as the process starts, before any test selects a row.
const std::string kProgramNameAtStart = program_name;
const std::string kProgramReleaseAtStart = program_release;

using HostReleaseTableTest = kvtx_test::GlobalStateTest;

// Every row in release order, found under its name, and selecting it gives
// its identity texts and the callbacks its host has.
TEST_F(HostReleaseTableTest, EveryRowIsTheBuildOfItsRelease) {
    const auto table = host_release_table();
    ASSERT_EQ(table.size(), std::size(kBuilds));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Build& b = kBuilds[i];
        expect_row_is(table[i], b);
        EXPECT_EQ(static_cast<std::size_t>(table[i].release), i);
        EXPECT_EQ(find_host_release(b.name), &table[i]);

        kvtx_test::reset_global_state();
        standin::set_release_text(std::string("Kavo Stand-in Host V12.0.2.9"));  // a current host
        select_host_release(table[i].release);
        EXPECT_EQ(&host_release(), &table[i]);
        EXPECT_STREQ(program_name, b.program_name);
        EXPECT_EQ(program_release, label_of_form(b));
        testing::internal::CaptureStdout();
        rqsta(nullptr, nullptr, 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(standin::registered_callbacks(-1), b.callbacks) << b.name;
    }
    for (const char* unknown : {"", "8", "13", "cr2212", "CR2212 ", "V3-001"})
        EXPECT_EQ(find_host_release(unknown), nullptr) << unknown;
    EXPECT_EQ(find_host_release(nullptr), nullptr);
}

// The build is for the release its build switch names: its own row, the
// identity texts it starts with, and the host's record layout.
TEST_F(HostReleaseTableTest, BuildIsForTheReleaseOfItsSwitch) {
    const Build* b = build_named(KVTX_TEST_BUILD_RELEASE);
    ASSERT_NE(b, nullptr) << KVTX_TEST_BUILD_RELEASE;
    EXPECT_EQ(kProgramNameAtStart, b->program_name);
    EXPECT_EQ(kProgramReleaseAtStart, label_of_form(*b));
    reset_host_release();
    expect_row_is(host_release(), *b);
    EXPECT_EQ(std::string(program_release), label_of_form(*b));
    // Hosts 4 to 7.5 hand out a load options record of 14 fields, the others 15.
    EXPECT_EQ(sizeof(RQ_ASSEM_options_t), (b->legacy ? 14 : 15) * sizeof(int));
}

// The load options of the build's host, 14 values given: in the builds for 4
// to 7.5 the eleventh is load substitution and the last three follow it; the
// other hosts have a field there that the report skips.
TEST_F(HostReleaseTableTest, LoadOptionsRecordOfTheBuildsHost) {
    const Build* b = build_named(KVTX_TEST_BUILD_RELEASE);
    ASSERT_NE(b, nullptr);
    const std::string report = kvtx_test::fresh_folder("load_options") + "/r.xml";
    ::setenv("KAVOHOST_ASSEM_OPTIONS", "21,22,23,24,25,26,27,28,29,30,31,32,33,34", 1);
    write_assembly_load_options(report.c_str());
    ::unsetenv("KAVOHOST_ASSEM_OPTIONS");
    const std::string last_four =
        b->legacy ? "    <load_substitution>31 []</load_substitution>\n"
                    "    <apply_to_all_levels>32 []</apply_to_all_levels>\n"
                    "    <load_wave_data>33 []</load_wave_data>\n"
                    "    <load_wave_parents>34 []</load_wave_parents>\n"
                  : "    <load_substitution>32 []</load_substitution>\n"
                    "    <apply_to_all_levels>33 []</apply_to_all_levels>\n"
                    "    <load_wave_data>34 []</load_wave_data>\n"
                    "    <load_wave_parents>0 [RQ_ASSEM_none]</load_wave_parents>\n";
    EXPECT_EQ(kvtx_test::read_file(report),
              "   <AssemblyLoadOptions>\n"
              "    <load_options>21 []</load_options>\n"
              "    <parts_list>22</parts_list>\n"
              "    <update>23 []</update>\n"
              "    <emphasize>24 []</emphasize>\n"
              "    <emphasize_color>25</emphasize_color>\n"
              "    <failure_action>26 []</failure_action>\n"
              "    <maintain_work_part>27 []</maintain_work_part>\n"
              "    <load_latest>28 []</load_latest>\n"
              "    <load_components>29 []</load_components>\n"
              "    <load_fully>30 []</load_fully>\n" +
                  last_four + "   </AssemblyLoadOptions>\n");
}

}  // namespace
