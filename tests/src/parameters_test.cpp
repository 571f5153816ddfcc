// Parameters of every type: reading their description, getting and setting them.

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "src/ISPControl/ZezedEvodizo/ZezedEvodizo.h"
#include "tests/support/files.h"
#include "tests/support/guarded.h"
#include "tests/support/handle.h"

namespace zrisp::test {
namespace {

// A count of zero or less gives an empty text.
std::string Repeated(const std::string& text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

// Only a pipeline's stages read a file, and they do not show their parameters; a module does.
ZR_ISP_STATUS InitWith(CISP_Base& module, const std::string& features) {
  // The features become one category of an otherwise empty description. The file keeps its name,
  // so each call overwrites the one before.
  const std::string text = "<ISPParam><Category Name='Flip'>" + features + "</Category></ISPParam>";
  const InitInfo info{};
  return module.Init(&info, WriteFile("features.xml", text).c_str());
}

// Asks twice: a block one byte too short must be refused as such, and only the exact size may
// succeed. So every read through this helper also checks the size rule.
template <class Block>
Block Get(CISP_Base& module, const char* name) {
  Block block{};
  EXPECT_EQ(module.GetValue(name, &block, sizeof block - 1), ZR_ISP_E_BUFFER_SIZE);
  EXPECT_EQ(module.GetValue(name, &block, sizeof block), ZR_ISP_OK);
  return block;
}

TEST(Parameters, AreReadFromTheirDescription) {
  // Shared by the integer, the float and the array. The hexadecimal maximum must come out as 16.
  const std::string range = "<MinValue>-2</MinValue><MaxValue>0x10</MaxValue>";
  CZezedEvodizo module(ZR_ISP_TYPE_FLIP);
  // An assertion rather than an expectation, since the reads below mean nothing unless the whole
  // description was accepted.
  ASSERT_EQ(
      InitWith(
          module,
          "<Integer Name='i'><DefaultValue>3</DefaultValue><CurValue>4</CurValue>" + range +
              "</Integer>"
              "<Boolean Name='b'><DefaultValue>False</DefaultValue><CurValue>TRUE</CurValue></Boolean>"
              "<Float Name='f'><DefaultValue>3</DefaultValue><CurValue>1.5</CurValue>" +
              range +
              "</Float>"
              "<String Name='s'><FileName>a.bin</FileName></String>"
              "<Enumeration Name='e'><DefaultValue>1</DefaultValue><CurValue>7</CurValue>" +
              Repeated("<EnumEntry><Value>7</Value></EnumEntry>", 70) +
              "</Enumeration>"
              "<FloatArray Name='a'><Length>70</Length>" +
              range + Repeated("<Value>0.25</Value>", 70) + "</FloatArray>"),
      ZR_ISP_OK);

  const auto integer = Get<ParamValueInteger>(module, "i");
  EXPECT_EQ(std::tuple(integer.CurValue, integer.DefaultValue, integer.MinValue, integer.MaxValue),
            std::tuple(4, 3, -2, 16));
  EXPECT_EQ(Get<ParamValueBoolean>(module, "b").CurValue, 1);
  EXPECT_EQ(Get<ParamValueFloat>(module, "f").CurValue, 1.5f);
  // The description gives 3 as the default, but 0 is expected: only the current value of this
  // float is taken over.
  EXPECT_EQ(Get<ParamValueFloat>(module, "f").DefaultValue, 0);
  EXPECT_STREQ(Get<ParamValueString>(module, "s").CurValue, "a.bin");
  // There are 70 entries in the description, and the count is expected to stop at 68 without the
  // description being refused.
  EXPECT_EQ(Get<ParamValueEnum>(module, "e").EntryCount, 68u);

  auto array = Get<ParamValueFloatArray>(module, "a");
  // Index 63 lies well inside the 70 values, and the minimum shows that the shared range applies
  // to an array too.
  EXPECT_EQ(std::tuple(array.Length, array.Values[63], array.MinValue),
            std::tuple(70u, 0.25f, -2.f));
  array.Values[1] = 9;
  // An array is set as a whole block. One byte less is refused with the parameter status, while
  // Get expects the buffer size status for the same shortfall.
  EXPECT_EQ(module.SetValue("a", &array, sizeof array - 1), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(module.SetValue("a", &array, sizeof array), ZR_ISP_OK);
  // Read into a new block, so the 9 must come from the module and not from the local copy.
  EXPECT_EQ(Get<ParamValueFloatArray>(module, "a").Values[1], 9);
}

TEST(Parameters, WithAFaultyDescriptionAreRefused) {
  // In order: an integer without its default, a kind of element that is not accepted, a boolean
  // that is neither true nor false, and a text of 1024 characters, which needs 1025 bytes with its
  // terminator.
  const std::pair<std::string, ZR_ISP_STATUS> kCases[] = {
      {"<Integer Name='i'><CurValue>1</CurValue></Integer>", ZR_ISP_E_RESOURCE},
      {"<Command Name='c'/>", ZR_ISP_E_RESOURCE},
      {"<Boolean Name='b'><DefaultValue>0</DefaultValue><CurValue>2</CurValue></Boolean>",
       ZR_ISP_E_PARAMETER},
      {"<String Name='s'><FileName>" + std::string(1024, 'x') + "</FileName></String>",
       ZR_ISP_E_PARAMETER}};
  for (const auto& [features, status] : kCases) {
    // A new module for each case, so nothing from an earlier description can affect the status.
    CZezedEvodizo module(ZR_ISP_TYPE_FLIP);
    EXPECT_EQ(InitWith(module, features), status) << features;
  }
}

TEST(Parameters, AreStoredUncheckedButWhole) {
  const Handle handle(ZR_ISP_TYPE_DDS, 4, 4);
  EXPECT_EQ(handle.Get<ParamValueInteger>("Version").CurValue, 0x08E032E9);
  // This parameter can be read but not set, which has a status of its own. The next line differs
  // from the accepted name in case alone and counts as an unknown parameter.
  EXPECT_EQ(handle.Set("Version", 1), ZR_ISP_E_NOT_SUPPORTED);
  EXPECT_EQ(handle.Set("pointnum", 1), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(handle.Set(nullptr, 1), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(ZR_ISP_GetValue(handle.get(), "PointNum", nullptr, 32), ZR_ISP_E_PARAMETER);

  // A negative number is stored as it is. The size is what counts: the two bytes of an int16_t are
  // refused, and the -7 must survive that.
  EXPECT_EQ(handle.Set("PointNum", -7), ZR_ISP_OK);
  EXPECT_EQ(handle.Set("PointNum", int16_t{1}), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(handle.Get<ParamValueInteger>("PointNum").CurValue, -7);

  // SetText adds the terminator to the size, so 1023 characters make 1024 bytes, the most that is
  // taken. One character more is refused and must leave the stored text alone.
  const std::string longest(1023, 'x');
  EXPECT_EQ(handle.SetText("NoiseCurve", longest), ZR_ISP_OK);
  EXPECT_EQ(handle.SetText("NoiseCurve", std::string(1024, 'y')), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(handle.Get<ParamValueString>("NoiseCurve").CurValue, longest);
}

// A text must end within the block the caller names; the guard after it stops a read beyond.
TEST(Parameters, TakeATextOnlyFromItsBlock) {
  const Handle handle(ZR_ISP_TYPE_DDS, 4, 4);
  ASSERT_EQ(handle.SetText("NoiseCurve", "kept.bin"), ZR_ISP_OK);
  // The bytes end right at the inaccessible page, while the size is passed separately. It can
  // therefore be smaller than the block, but a size beyond the block would describe memory that
  // cannot be read.
  const auto set = [&](const std::string& bytes, uint32_t size) {
    const GuardedBytes block(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.data());
    return ZR_ISP_SetValue(handle.get(), "NoiseCurve", block.data(), size);
  };
  // Five bytes and no terminator among them, so looking for it in a sixth would touch the guard.
  EXPECT_EQ(set("cam01", 5), ZR_ISP_E_PARAMETER);
  // The terminator is at index 5, but the caller names only 3 bytes, so it must not be found. The
  // explicit length of 6 keeps it in the string, which would otherwise end before it.
  EXPECT_EQ(set(std::string("a.bin\0", 6), 3), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(set(std::string("a.bin\0", 6), 0), ZR_ISP_E_PARAMETER);
  // None of the three refusals may have replaced or emptied the earlier text.
  EXPECT_STREQ(handle.Get<ParamValueString>("NoiseCurve").CurValue, "kept.bin");
  EXPECT_EQ(set(std::string("a.bin\0", 6), 6), ZR_ISP_OK);
  EXPECT_STREQ(handle.Get<ParamValueString>("NoiseCurve").CurValue, "a.bin");
}

}  // namespace
}  // namespace zrisp::test
