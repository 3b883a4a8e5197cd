// Whether a file under the pending name is a whole program: read from its
// headers alone, before anything moves.

#include <gtest/gtest.h>

#include "launcher/ProgramImage.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi::testkit {
namespace {

using Layout = FakeProgramLayout;

TEST(ProgramImageTest, WholeProgramsOfEveryMachinePass) {
  // ARM64 and ARM64EC builds are whole programs too: Windows says whether it runs them.
  for (const char machine_high : {'\x86', '\x01', '\xAA', '\xA6'}) {
    const std::string image = WithByte(ProgramImage("build"), Layout::kMachineAt + 1, machine_high);
    EXPECT_EQ(ProgramImageProblem(image, image.size()), std::nullopt) << int(machine_high);
  }
}

// The program with a second section whose data has `size` bytes at `offset`.
std::string WithSecondSection(std::uint32_t offset, std::uint32_t size) {
  std::string image = WithByte(ProgramImage("build"), Layout::kSectionCountAt, '\2');
  const std::size_t entry = Layout::kSectionTableAt + Layout::kSectionSize;
  for (std::size_t i = 0; i < 4; ++i) {
    image[entry + 16 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    image[entry + 20 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
  }
  return image;
}

TEST(ProgramImageTest, EverySectionIsCheckedAndOnlyDataInTheFileCounts) {
  const std::size_t end = ProgramImage("build").size();
  const auto in_file = static_cast<std::uint32_t>(Layout::kHeadersEnd);
  const std::string second_cut = WithSecondSection(in_file, 0x1000);
  EXPECT_EQ(ProgramImageProblem(second_cut, second_cut.size()), "truncated: a section ends past the end of the file");
  const std::string second_whole = WithSecondSection(in_file, static_cast<std::uint32_t>(end) - in_file);
  EXPECT_EQ(ProgramImageProblem(second_whole, second_whole.size()), std::nullopt);
  // Uninitialized data has no bytes in the file, wherever its offset points.
  const std::string no_data = WithSecondSection(0x7FFF0000u, 0);
  EXPECT_EQ(ProgramImageProblem(no_data, no_data.size()), std::nullopt);
}

TEST(ProgramImageTest, WholeProgramsOfBothMachinesPass) {
  const std::string x64 = ProgramImage("build");
  EXPECT_EQ(ProgramImageProblem(x64, x64.size()), std::nullopt);
  std::string x86 = x64;
  x86[Layout::kMachineAt] = 0x4C;
  x86[Layout::kMachineAt + 1] = 0x01;
  EXPECT_EQ(ProgramImageProblem(x86, x86.size()), std::nullopt);
  // Only the head was read: the size says the sections are there.
  EXPECT_EQ(ProgramImageProblem(x64.substr(0, Layout::kHeadersEnd), x64.size()), std::nullopt);
}

TEST(ProgramImageTest, HeadersSizeIsWhatTheHeadSaysSoFar) {
  const std::string image = ProgramImage("build");
  const std::string three_sections = WithByte(image, Layout::kSectionCountAt, '\3');
  const struct {
    const char* name;
    std::string head;
    std::size_t size;
  } cases[] = {
      {"no program", "echo", 0},
      {"MZ header cut short", image.substr(0, 63), 0},
      {"no MZ", WithByte(image, 0, 'X'), 0},
      {"only the MZ header: up to the file header's end", image.substr(0, 64), Layout::kPeHeaderAt + 24},
      {"part of the file header", image.substr(0, Layout::kPeHeaderAt + 10), Layout::kPeHeaderAt + 24},
      {"the file header: up to the section table's end", image.substr(0, Layout::kPeHeaderAt + 24),
       Layout::kSectionTableAt + Layout::kSectionSize},
      {"whole", image, Layout::kSectionTableAt + Layout::kSectionSize},
      {"three sections", three_sections, Layout::kSectionTableAt + 3 * Layout::kSectionSize},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramHeadersSize(c.head), c.size) << c.name;
}

}  // namespace
}  // namespace duviradi::testkit
