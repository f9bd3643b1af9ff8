// Page hints: the advice reaches exactly the whole pages inside a block, and a range that the
// system rejects leaves the memory as it was, without a failure.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/PageHints.h"

using namespace platform;

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// An anonymous mapping of pages, unmapped at the end.
class Mapping {
public:
    Mapping(size_t bytes, int protection) : bytes_(bytes) {
        base_ = static_cast<uint8_t*>(
            mmap(nullptr, bytes, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base_ == MAP_FAILED) throw std::runtime_error("mmap failed");
    }
    ~Mapping() { munmap(base_, bytes_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    uint8_t* Base() const { return base_; }
    // Which pages are in memory.
    std::vector<bool> Resident() const {
        std::vector<unsigned char> pages(bytes_ / kPage);
        mincore(base_, bytes_, pages.data());
        return {pages.begin(), pages.end()};
    }

private:
    uint8_t* base_;
    size_t bytes_;
};

// The flags /proc/self/smaps gives the mapping that holds address.
std::string MappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        if (std::istringstream(line) >> std::hex >> start >> dash >> end && dash == '-')
            inside = start <= at && at < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

}  // namespace

TEST(PrefaultForWriting, MapsTheWholePagesInsideTheBlockOnly) {
    Mapping memory(8 * kPage, PROT_READ | PROT_WRITE);
    PrefaultForWriting(memory.Base() + 100, 6 * kPage);  // pages 1 to 5 lie wholly inside
    const std::vector<bool> expected = {false, true, true, true, true, true, false, false};
    EXPECT_EQ(memory.Resident(), expected);
}

TEST(AdviseHugePages, AsksForHugePagesWhereWholeOnesLieInsideTheBlock) {
    Mapping memory(4 * kHugePageBytes, PROT_READ | PROT_WRITE);
    const auto base = reinterpret_cast<uintptr_t>(memory.Base());
    uint8_t* huge = memory.Base() + ((kHugePageBytes - base % kHugePageBytes) % kHugePageBytes);
    AdviseHugePages(huge - 1, kHugePageBytes + 2);  // one huge page inside, a byte to each side
    EXPECT_NE(MappingFlags(huge).find(" hg"), std::string::npos) << MappingFlags(huge);
    EXPECT_EQ(MappingFlags(huge - 1).find(" hg"), std::string::npos) << MappingFlags(huge - 1);
    AdviseHugePages(huge + 1, kHugePageBytes);  // no whole huge page: no advice
    EXPECT_EQ(MappingFlags(huge + kHugePageBytes).find(" hg"), std::string::npos);
}

// The system rejects writing into read-only pages and advice for addresses nothing is mapped
// at: the hints then do nothing, and the program goes on.
TEST(PageHints, ARangeTheSystemRejectsIsLeftAsItWas) {
    Mapping readOnly(4 * kPage, PROT_READ);
    PrefaultForWriting(readOnly.Base(), 4 * kPage);
    EXPECT_EQ(readOnly.Base()[kPage], 0);
    EXPECT_NE(madvise(readOnly.Base(), 4 * kPage, MADV_POPULATE_WRITE), 0);  // it was rejected

    uint8_t* unmapped = nullptr;
    {
        Mapping gone(2 * kHugePageBytes, PROT_READ | PROT_WRITE);
        unmapped = gone.Base();
    }
    AdviseHugePages(unmapped, 2 * kHugePageBytes);
    PrefaultForWriting(unmapped, 2 * kHugePageBytes);
    EXPECT_NE(madvise(unmapped, kPage, MADV_HUGEPAGE), 0);
}
