// The per-part check run on a part opened in the stand-in host.
#include "driver/check_run.hpp"

#include <standin/testing.hpp>

#include <filesystem>
#include <string>

#include "common/host_release.hpp"
#include "common/run_settings.hpp"
#include "common/text_buffer.hpp"
#include "support/test_support.hpp"
#include "utils/run_log.hpp"

namespace {

class CheckRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtx_test::reset_global_state();
        folder_ = kvtx_test::fresh_folder("check_run");
        standin::PartBuilder part("CR1");
        part.write(folder_ + "/cr1.prt");
        tag_t tag = NULL_TAG;
        ASSERT_EQ(RQ_PART_open((folder_ + "/cr1.prt").c_str(), &tag, nullptr), 0);
    }
    void TearDown() override { kvtx_test::reset_global_state(); }
    std::string folder_;
};

TEST_F(CheckRunTest, ReportLandsInTheOutputFolderAndThePartIsOk) {
    copy_text(global_outdir, (folder_ + "/").c_str());
    EXPECT_EQ(check_one_part("cr1.prt"), 0);
    EXPECT_EQ(std::string(glob_xml_file), folder_ + "/cr1.xml");
    EXPECT_TRUE(kvtx_test::file_exists(glob_xml_file));
    EXPECT_STREQ(first_error_message, "OK");
}

// An output folder so long that no report name fits: no report is written,
// and the part's result must say so instead of "OK".
TEST_F(CheckRunTest, ReportNameThatDoesNotFitGivesAFaultNotOk) {
    copy_text(global_outdir, (folder_ + "/" + std::string(600, 'd') + "/").c_str());
    EXPECT_EQ(check_one_part("cr1.prt"), -1);
    EXPECT_STREQ(glob_xml_file, "");
    EXPECT_STREQ(first_error_message, "Programm fault [2858]");
}

// A part whose name the host does not give, or cannot split, has no report
// name either: the same fault, and no ".xml" report in the output folder
// that every such part would overwrite.
TEST_F(CheckRunTest, EmptyPartNameGivesTheSameFault) {
    copy_text(global_outdir, (folder_ + "/").c_str());
    for (const char* call : {"uc4574", "RQ_PART_ask_part_name"}) {
        standin::clear_records();
        standin::set_fault(call, 77);
        testing::internal::CaptureStdout();
        EXPECT_EQ(check_one_part("cr1.prt"), -1) << call;
        testing::internal::GetCapturedStdout();
        standin::clear_faults();
        EXPECT_STREQ(glob_xml_file, "");
        EXPECT_STREQ(first_error_message, "Programm fault [2858]");
        EXPECT_NE(kvtx_test::logged_text().find("Error: no report written: the part has no name"),
                  std::string::npos)
            << call;
        EXPECT_FALSE(kvtx_test::file_exists(folder_ + "/.xml")) << call;
    }
}

// A report that cannot be named costs the part none of its CGM files; a part
// without a name writes none, since "_<sheet>.cgm" would be overwritten by
// the next such part.
TEST_F(CheckRunTest, CgmFilesKeepThePartPrefixWhenTheReportHasNoName) {
    const std::string cgm_folder = folder_ + "/cgm";
    std::filesystem::create_directories(cgm_folder);
    copy_text(cgm_extract_dir, cgm_folder.c_str());
    copy_text(sheet_list, "_All_,_with_view_");
    copy_text(cgm_def_color_option, "-1");
    kvtx_test::open_sample_part("drafting.prt");
    testing::internal::CaptureStdout();

    copy_text(global_outdir, (folder_ + "/" + std::string(600, 'd') + "/").c_str());
    EXPECT_EQ(check_one_part("drafting.prt"), -1);
    EXPECT_STREQ(first_error_message, "Programm fault [2858]");
    EXPECT_TRUE(kvtx_test::file_exists(cgm_folder + "/drafting_SHT1.cgm"));

    copy_text(global_outdir, (folder_ + "/").c_str());
    standin::set_fault("RQ_PART_ask_part_name", 77);
    EXPECT_EQ(check_one_part("drafting.prt"), -1);
    standin::clear_faults();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(kvtx_test::file_exists(cgm_folder + "/_SHT1.cgm"));
    EXPECT_NE(kvtx_test::logged_text().find("Error: no CGM files written: the part has no name"),
              std::string::npos);
}

// A report file that cannot be created (its name taken by a folder, an output
// folder that does not exist) fails the part with a code of its own, in the
// builds with and without callback modes: the user is told once, in place of
// the passed line, the check goes on with every section (their lines dropped
// without a word) and the result line carries the code, not 0 and OK.
TEST_F(CheckRunTest, ReportFileThatCannotBeCreatedFailsThePart) {
    const std::string result = folder_ + "/result.txt";
    const struct {
        HostRelease release;
        std::string outdir;
        bool folder_in_the_way;
    } cases[] = {{HostRelease::CR2212, folder_ + "/", true},
                 {HostRelease::CR2212, folder_ + "/missing/", false},
                 {HostRelease::R7_5, folder_ + "/", true},
                 {HostRelease::R7_5, folder_ + "/missing/", false}};
    for (const auto& c : cases) {
        const std::string report = c.outdir + "cr1.xml";
        standin::clear_records();
        select_host_release(c.release);
        SCOPED_TRACE(report + " in " + std::string(host_release().name));
        if (c.folder_in_the_way) std::filesystem::create_directories(report);
        copy_text(global_outdir, c.outdir.c_str());
        copy_text(program_result_file, result.c_str());
        std::filesystem::remove(result);
        testing::internal::CaptureStdout();
        EXPECT_EQ(check_one_part("cr1.prt"), kReportNotCreated);
        std::string printed = testing::internal::GetCapturedStdout();
        for (const std::string& entry : standin::listing_entries()) printed += entry;
        std::filesystem::remove(report);

        const std::string error = "Error: Could not create report file " + report + "\n";
        const std::string log = kvtx_test::logged_text();
        EXPECT_NE(log.find(error), std::string::npos) << log;
        EXPECT_NE(printed.find(error), std::string::npos) << printed;
        EXPECT_EQ(log.find("init_xml_file --> passed"), std::string::npos) << log;
        EXPECT_NE(log.find("Info: write_xml_end Section --> passed"), std::string::npos) << log;
        EXPECT_EQ(log.find("Error:"), log.rfind("Error:")) << log;
        EXPECT_EQ(kvtx_test::read_file(result),
                  "cr1.prt;-1004;could not create report file;" + report + "\n");
        EXPECT_FALSE(last_report_created());
    }
}

// How the report's file fails decides the part's code, unless an earlier
// failure (an update refused with 646) came first; a report that lost a line,
// also one of its closing section, is told once and is not whole.
TEST_F(CheckRunTest, ReportThatLosesLinesFailsThePartBehindEarlierFailures) {
    enum class File { written, full_disk, closing_cut, folder_in_the_way };
    const struct {
        HostRelease release;
        File file;
        bool failed_update;
        int code;
        const char* told;  // the error told, "" for none
    } cases[] = {
        {HostRelease::CR2212, File::written, false, 0, ""},
        {HostRelease::CR2212, File::full_disk, false, kReportNotWritten, "write"},
        {HostRelease::R7_5, File::full_disk, false, kReportNotWritten, "write"},
        {HostRelease::CR2212, File::closing_cut, false, kReportNotWritten, "write"},
        {HostRelease::CR2212, File::full_disk, true, 646, "write"},
        {HostRelease::CR2212, File::folder_in_the_way, true, 646, "create"},
        {HostRelease::R7_5, File::folder_in_the_way, true, 646, "create"},
        {HostRelease::CR2212, File::written, false, 0, ""},
    };
    const std::string report = folder_ + "/cr1.xml";
    copy_text(global_outdir, (folder_ + "/").c_str());
    testing::internal::CaptureStdout();
    check_one_part("cr1.prt");
    const auto whole_size = std::filesystem::file_size(report);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.file)) + " " + host_release().name);
        standin::clear_records();
        standin::clear_faults();
        select_host_release(c.release);
        std::filesystem::remove_all(report);
        if (c.file == File::full_disk) kvtx_test::link_to_full_disk(report);
        if (c.file == File::folder_in_the_way) std::filesystem::create_directories(report);
        update_all_features = c.failed_update ? 1 : 0;
        if (c.failed_update) standin::set_fault("RQ_MODL_set_update_fail_option", 646);
        {
            // The closing section is the last 200 bytes or more.
            const kvtx_test::FileSizeLimit limit(c.file == File::closing_cut ? whole_size - 30
                                                                             : RLIM_INFINITY);
            EXPECT_EQ(check_one_part("cr1.prt"), c.code);
        }
        const std::string told = kvtx_test::logged_text();
        const std::string error = std::string("Error: Could not ") + c.told + " report file ";
        EXPECT_EQ(told.find("Error: Could not"),
                  c.told[0] != '\0' ? told.find(error) : std::string::npos)
            << told;
        EXPECT_EQ(told.find("Error: Could not"), told.rfind("Error: Could not")) << told;
        EXPECT_EQ(last_report_whole(), c.code == 0);
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
