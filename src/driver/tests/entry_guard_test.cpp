// The entry guards and the check they may end: only a guard that encloses the
// running check tells the user that an exception ended it.
#include "driver/entry_guard.hpp"

#include <rq/rq.h>
#include <standin/testing.hpp>

#include <functional>
#include <stdexcept>
#include <string>

#include "common/run_settings.hpp"
#include "common/text_buffer.hpp"
#include "support/test_support.hpp"

namespace {

// Runs while the check runs: the model section sets a body's density, which
// modifies the part, and the host fires the modify event.
std::function<void()> during_check;

int on_part_modified(int, const void*, void*) {
    if (during_check) during_check();
    return 0;
}

class EntryGuardTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = kvtx_test::fresh_folder("entry_guard"); }
    void TearDown() override {
        during_check = nullptr;
        kvtx_test::reset_global_state();
    }
    // A fresh session with the part, not yet modified, and the test's
    // callback on its modify event.
    void open_part() {
        kvtx_test::reset_global_state();
        kvtx_test::select_default_release();
        kvtx_test::open_sample_part("bracket.prt");
        RQ_registration_id_t id = 0;
        ASSERT_EQ(RQ_add_callback_function(RQ_modified_part_reason, on_part_modified, nullptr, &id),
                  0);
        copy_text(global_outdir, (folder_ + "/").c_str());
    }
    std::string folder_;
};

void throw_nested_fault() {
    throw std::runtime_error("nested fault");
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A guard nested inside the check (a callback's action that the host fires
// while the check runs) ends nothing: the check goes on and keeps its mark, so
// the guard around it still tells an exception that ends it later. Once told,
// an exception outside any check adds nothing.
TEST_F(EntryGuardTest, OnlyTheGuardAroundTheCheckTellsThatItEndedEarly) {
    const std::string report = folder_ + "/bracket.xml";
    const std::string early =
        "\nError: the check ended early (Talvex_Interactive_Entry: exception: ";
    const std::string expressions = "BasePart::Expressions failed (error 4711)): ";
    const char* const thrown_in_check =
        R"([{"call": "BasePart::Expressions", "code": 4711, "exception": "other"}])";
    const struct {
        const char* what;
        const char* faults;
        bool ended_later;          // the guard around the check catches after the nested one
        std::string told;          // empty: nothing
        std::string outdir = "/";  // below the test's folder
    } cases[] = {
        {"nested only", "[]", false, ""},
        {"nested, then the check ends", "[]", true,
         early + "later fault): its report " + report + " is incomplete\n"},
        {"the check ends", thrown_in_check, false,
         early + expressions + "its report " + report + " is incomplete\n"},
        {"the check without a report name ends",
         R"([{"call": "uc4574", "code": 77},
             {"call": "BasePart::Expressions", "code": 4711, "exception": "other"}])",
         false, early + expressions + "no report was written\n"},
        {"the check whose report could not be created ends", thrown_in_check, false,
         early + expressions + "no report was written\n", "/missing/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_part();
        copy_text(global_outdir, (folder_ + c.outdir).c_str());
        standin::load_faults(nlohmann::json::parse(c.faults));
        bool nested_caught = false;
        during_check = [&] {
            nested_caught = !run_guarded("TALVEX_CALLBACK_DeleteAttributes", throw_nested_fault);
            if (c.ended_later)
                report_check_ended_early("Talvex_Interactive_Entry", "later fault", guard_depth);
        };
        int code = -1;
        testing::internal::CaptureStdout();
        const bool whole =
            run_guarded("Talvex_Interactive_Entry", [&] { code = check_one_part("bracket.prt"); });
        run_guarded("rqusr_cleanup", throw_nested_fault);  // outside any check
        testing::internal::GetCapturedStdout();
        standin::clear_faults();

        const std::string log = kvtx_test::logged_text();
        EXPECT_EQ(count_of(log, "the check ended early"), c.told.empty() ? 0U : 1U) << log;
        if (!c.told.empty()) {
            EXPECT_NE(log.find(c.told), std::string::npos) << log;
        }
        const bool thrown = std::string(c.faults) != "[]";
        EXPECT_EQ(whole, !thrown);
        EXPECT_EQ(nested_caught, !thrown);
        if (!thrown) {
            EXPECT_EQ(code, 0);
            EXPECT_NE(log.find("Info: write_xml_end Section --> passed"), std::string::npos);
        }
        EXPECT_EQ(count_of(kvtx_test::syslog_text(), ": exception: nested fault\n"),
                  thrown ? 1U : 2U);
    }
}

}  // namespace
