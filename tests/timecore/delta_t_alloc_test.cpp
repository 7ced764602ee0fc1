#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "timecore/calendar.hpp"
#include "timecore/delta_t.hpp"

namespace corvane::alloc_counter {
long long Allocations() noexcept;
}

namespace corvane {
namespace {

// Delta T runs for every displayed instant of every row: none of its paths may allocate.
TEST(DeltaTAllocations, NoPathAllocates) {
    auto state = std::make_unique<TDeltaTState>();
    const auto file =
        std::filesystem::temp_directory_path() / ("qel-timecore-alloc-" + std::to_string(::getpid()));
    {
        std::ofstream out(file);
        for (int i = 0; i < 6000; ++i) out << (700000 + i * 350) << " : " << i % 97 << "\n";
    }
    ASSERT_EQ(state->LoadDeltaTTable(file.string()), 0);
    std::filesystem::remove(file);

    struct Case {
        bool internal;
        const char* what;
    };
    for (const Case c :
         {Case{true, "built-in table, user table before 1620"}, Case{false, "user table only"}}) {
        state->SetUseInternalDeltaTTable(c.internal);
        const long long before = alloc_counter::Allocations();
        long double sum = 0;
        for (long double jd = MinJD; jd <= MaxJD; jd += 13.7L) sum += state->DeltaT(jd) + state->TDToUT(jd);
        EXPECT_EQ(alloc_counter::Allocations() - before, 0) << c.what;
        EXPECT_GT(sum, 0) << c.what;
    }
    auto formulas = std::make_unique<TDeltaTState>();
    const long long before = alloc_counter::Allocations();
    long double sum = 0;
    for (long double jd = MinJD; jd <= MaxJD; jd += 13.7L) sum += formulas->DeltaT(jd);
    EXPECT_EQ(alloc_counter::Allocations() - before, 0) << "formulas";
    EXPECT_GT(sum, 0);
}

// The counter itself must see allocations, or the test above proves nothing.
TEST(DeltaTAllocations, CounterSeesAllocations) {
    const long long before = alloc_counter::Allocations();
    auto p = std::make_unique<std::string>(100, 'x');
    EXPECT_GT(alloc_counter::Allocations() - before, 0);
    EXPECT_EQ(p->size(), 100u);
}

}  // namespace
}  // namespace corvane
