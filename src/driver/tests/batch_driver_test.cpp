// The batch driver's edges: what ends a run before any part is checked.
#include "driver/batch_driver.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "common/run_settings.hpp"
#include "common/text_buffer.hpp"
#include "support/test_support.hpp"
#include "utils/run_log.hpp"

namespace {

class BatchDriverTest : public kvtx_test::GlobalStateTest {
  protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        kvtx_test::select_default_release();
        folder_ = kvtx_test::fresh_folder("batch_driver");
        copy_text(global_outdir, (folder_ + "/").c_str());
    }
    std::string folder_;
};

// A result file that cannot be created would lose every result line: the run
// ends with its own code before the first part, whether single or listed.
TEST_F(BatchDriverTest, ResultFileThatCannotBeCreatedEndsTheRunBeforeAnyPart) {
    const std::string part = std::string(KVTX_SOURCE_DIR) + "/samples/parts/cover.prt";
    const std::string list = folder_ + "/list.txt";
    std::ofstream(list) << part << "\n";
    const std::string result = folder_ + "/missing/result.csv";
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "single part" : "part list");
        kvtx_test::reset_global_state();
        kvtx_test::select_default_release();
        RQ_initialize();
        copy_text(global_outdir, (folder_ + "/").c_str());
        copy_text(program_result_file, result.c_str());
        copy_text(single ? single_part : part_list_file, (single ? part : list).c_str());
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_start_of_program(), -1020);
        const std::string console = testing::internal::GetCapturedStdout();
        const std::string error = "Error: Could not create result file " + result + "\n";
        const std::string logged = kvtx_test::logged_text();
        EXPECT_NE(logged.find(error), std::string::npos) << logged;
        EXPECT_EQ(logged.find("Start loading part"), std::string::npos) << logged;
#ifndef KAVOTALVEX_PLUGIN
        EXPECT_NE(console.find(error), std::string::npos) << console;
#endif
        EXPECT_FALSE(kvtx_test::file_exists(folder_ + "/cover.xml"));
    }
}

// A single part's result line that the result file does not take (it may
// hold its head line and no byte more) is told and ends the run with its own
// code; a part that cannot be opened keeps its load failure's code.
TEST_F(BatchDriverTest, LostResultLineOfTheSinglePartEndsTheRun) {
    const std::string result = folder_ + "/result.csv";
    const std::string samples = std::string(KVTX_SOURCE_DIR) + "/samples/parts/";
    for (const auto& [part, code] :
         {std::pair{samples + "cover.prt", -1021}, std::pair{samples + "none.prt", -1002}}) {
        SCOPED_TRACE(part);
        copy_text(program_result_file, result.c_str());
        copy_text(single_part, part.c_str());
        standin::clear_records();
        testing::internal::CaptureStdout();
        {
            const kvtx_test::FileSizeLimit limit(44);
            EXPECT_EQ(run_start_of_program(), code);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(kvtx_test::read_file(result), "ObjectCLI;ResultCode;ResultMsg;xml_filename\n");
        const std::string logged = kvtx_test::logged_text();
        EXPECT_NE(logged.find("Error: Could not write result file " + result + "\n"),
                  std::string::npos)
            << logged;
        EXPECT_EQ(kvtx_test::syslog_text().find("######## End of"), std::string::npos);
    }
}

// The same refusal in the callback modes, which only hosts with part-event
// callbacks know: the trace printer shows the attempt and the error, never
// "--> passed", and the run ends before any part. A result file that can be
// created is the edge on the other side: it passes and gets its header.
TEST_F(BatchDriverTest, ResultFileRefusalInTheCallbackModes) {
    const std::string missing = folder_ + "/missing/result.csv";
    const std::string creatable = folder_ + "/result.csv";
    const struct {
        HostRelease release;
        int mode;
        const std::string& result;
        int code;
        bool traced;  // the callback trace: the attempt, then the error or "passed"
    } cases[] = {{HostRelease::CR2212, 1, missing, -1020, true},
                 {HostRelease::CR2212, 2, missing, -1020, true},
                 {HostRelease::R8_5, 2, missing, -1020, true},
                 {HostRelease::R7_5, 2, missing, -1020, false},  // no callback modes
                 {HostRelease::CR2212, 0, missing, -1020, false},
                 {HostRelease::CR2212, 2, creatable, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.result);
        kvtx_test::reset_global_state();
        RQ_initialize();
        select_host_release(c.release);
        copy_text(global_outdir, (folder_ + "/").c_str());
        copy_text(program_result_file, c.result.c_str());
        GLOBAL_CALLBACK_MODUS = c.mode;
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_start_of_program(), c.code);
        std::string printed = testing::internal::GetCapturedStdout();
        for (const std::string& entry : standin::listing_entries()) printed += entry;

        const std::string attempt = "init_program_result_file " + c.result + "\n\n";
        const std::string error = "Error: Could not create result file " + c.result + "\n";
        const std::string passed = "init_program_result_file " + c.result + " --> passed\n\n";
        auto shown = [&printed](const std::string& text) {
            return printed.find(text) != std::string::npos;
        };
        EXPECT_EQ(shown(attempt), c.traced) << printed;
        EXPECT_EQ(shown(error + "\n"), c.traced && c.code != 0) << printed;
        EXPECT_EQ(shown(passed), c.traced && c.code == 0) << printed;
        EXPECT_EQ(shown("Start of Work"), c.traced) << printed;
        const bool logged = kvtx_test::logged_text().find(error) != std::string::npos;
        EXPECT_EQ(logged, c.code != 0);
        EXPECT_EQ(kvtx_test::file_exists(c.result), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(kvtx_test::read_file(c.result),
                      "ObjectCLI;ResultCode;ResultMsg;xml_filename\n");
        }
    }
}

}  // namespace
