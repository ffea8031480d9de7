// The golden comparison masks only what changes from run to run: the run's own
// stamps and figures where the run writes them, never the part's own data.
#include "support/golden_support.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "support/test_support.hpp"

namespace {

TEST(MaskVolatileTest, MasksTheRunsStampsInTheirPlacesOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"+++KavoTalvex [2026-01-01 00:00.00]: x", "+++KavoTalvex [<TIME-STAMP>]: x"},
        {"  <StartDateTime>2026-01-01 00:00.00</StartDateTime>",
         "  <StartDateTime><TIME-STAMP></StartDateTime>"},
        {"  <EndLoadPartDateTime>2026-01-01 00:00.00</EndLoadPartDateTime>",
         "  <EndLoadPartDateTime><TIME-STAMP></EndLoadPartDateTime>"},
        {"  <StartUpdateDateTime>2026-01-01 00:00.00</", "  <StartUpdateDateTime><TIME-STAMP></"},
        {"Init Logfile at Wed Dec  9 14:03:40 2026\n", "Init Logfile at <CTIME>\n"},
        {"\nStart Check at  Wed Dec  9 14:03:40 2026", "\nStart Check at  <CTIME>"},
        {"Start of: T V3 <Build: Dec  9 2026  14:00:00> at Wed Dec  9 14:03:40 2026",
         "Start of: T V3 <Build: <BUILD-STAMP>> at <CTIME>"},
        {"End of: T V3 <Build: > at Wed Dec  9 14:03:40 2026", "End of: T V3 <Build: > at <CTIME>"},
        {"  <BuildDate>Dec  9 2026  14:00:00</BuildDate>",
         "  <BuildDate><BUILD-STAMP></BuildDate>"},
        {"KavoTalvex Release: T V3 (Kavo CR2212) Dec  9 2026  14:00:00 \n",
         "KavoTalvex Release: T V3 (Kavo CR2212) <BUILD-STAMP> \n"},
        {"Info: dwAvailVirtual = 1234\n", "Info: dwAvailVirtual = <MEMORY>\n"},
        {"<EndLoadPartMemoryAllocation>77</", "<EndLoadPartMemoryAllocation><MEMORY></"},
        // The part's own data stands as it is.
        {"          <Value>2026-01-01 00:00.00</Value>", ""},
        {"          <Titel>Wed Dec  9 14:03:40 2026</Titel>", ""},
        {"      <PartHistory_1>1 Dec  9 2026  14:00:00 ws1</PartHistory_1>", ""},
        {"      <PartDescription>saved 2026-01-01 00:00.00</PartDescription>", ""},
        {"          <Name>Info: dwAvailPhys = 5</Name>", ""},
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(kvtx_test::mask_volatile(text), masked.empty() ? text : masked);
    }
}

// Sets an environment variable for its lifetime ("" unsets it), then
// restores what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedVariable() { set(old_ ? old_->c_str() : ""); }

  private:
    void set(const char* value) {
        if (*value != '\0') {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Under CI a golden file is compared, never rewritten: KVTX_UPDATE_GOLDEN
// there fails the comparison and leaves the file as it was.
TEST(GoldenUpdateTest, RefusedUnderCi) {
    const std::string name = "report_frame.console.xml";
    const std::string path = std::string(KVTX_SOURCE_DIR) + "/src/utils/tests/golden/" + name;
    const std::string golden = kvtx_test::read_file(path);
    ASSERT_FALSE(golden.empty()) << path;
    const struct {
        const char* ci;
        const char* update;
        bool refused;
    } cases[] = {{"true", "1", true}, {"1", "0", true}, {"true", "", false}, {"", "", false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string("CI=") + each.ci + " KVTX_UPDATE_GOLDEN=" + each.update);
        testing::TestPartResultArray results;
        {
            const ScopedVariable ci("CI", each.ci), update("KVTX_UPDATE_GOLDEN", each.update);
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            kvtx_test::expect_matches_golden(golden + "changed", name);
        }
        EXPECT_EQ(kvtx_test::read_file(path), golden);
        // The refusal, then the difference; or the difference alone.
        ASSERT_EQ(results.size(), each.refused ? 2 : 1);
        const std::string first = results.GetTestPartResult(0).message();
        EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
        EXPECT_EQ(first.find("is set under CI") != std::string::npos, each.refused) << first;
    }
}

}  // namespace
