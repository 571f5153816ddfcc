/*
 * Selects the function that will carry out a request, without running it. Demosaicing goes through
 * constant tables by method, then by the output's samples or the mosaic's geometry, and last by
 * data class and tier; the other two tasks need just the last two steps. A function stands in
 * several places of a table where tiers share it. Whether blue comes first plays no part in the
 * choice.
 */
#include "algo/cfa/dispatch.h"

#include "algo/cfa/amaze/amaze.h"
#include "algo/cfa/amaze/half_size.h"
#include "algo/cfa/bilinear.h"
#include "algo/cfa/dds/dds.h"
#include "algo/cfa/hamilton_adams/hamilton_adams.h"
#include "algo/cfa/nearest.h"
#include "algo/cfa/nh/nh.h"

namespace zrq::cfa {
namespace {

// The drivers of one task for each data class, each for the plain, SSE4.2 and AVX2 tier.
struct Drivers {
  // The tier must be one for which the table has a column: the plain one, SSE4.2 or AVX2.
  Driver For(const Request& request) const {
    const DataClass dataClass = request.data.dataClass;
    return (dataClass == DataClass::kU8    ? u8
            : dataClass == DataClass::kU16 ? u16
                                           : u16ToU8)[request.tier];
  }

  // The tables fill these by position in most places, so their order here must match the order of
  // the rows there. An exchange would still compile, but would select drivers for other sample
  // types.
  Tiered<Driver> u8, u16ToU8, u16;
};

// The four-sample drivers have no counterpart for the second geometry, because FindDemosaicDriver
// looks at the number of samples first.
struct Method {
  Drivers threeSamples;
  Drivers fourSamples;
  Drivers secondGeometry;  // With three samples.
};

// clang-format off
constexpr Method kNearest = {
    .threeSamples = {
        {ZrqCfaNearestBaseU8, ZrqCfaNearestSse42U8, ZrqCfaNearestAvx2U8},
        {ZrqCfaNearestBaseU16ToU8, ZrqCfaNearestSse42U16ToU8, ZrqCfaNearestAvx2U16ToU8},
        {ZrqCfaNearestU16, ZrqCfaNearestU16, ZrqCfaNearestU16}},
    .fourSamples = {
        {ZrqCfaNearestBaseU8x4, ZrqCfaNearestSse42U8x4, ZrqCfaNearestAvx2U8x4},
        {ZrqCfaNearestBaseU16ToU8x4, ZrqCfaNearestSse42U16ToU8x4, ZrqCfaNearestAvx2U16ToU8x4},
        {ZrqCfaNearestU16x4, ZrqCfaNearestU16x4, ZrqCfaNearestU16x4}},
    .secondGeometry = {
        {ZrqCfaNearestU8Pat45, ZrqCfaNearestSse42U8, ZrqCfaNearestAvx2U8},
        {ZrqCfaNearestBaseU16ToU8, ZrqCfaNearestSse42U16ToU8, ZrqCfaNearestAvx2U16ToU8},
        {ZrqCfaNearestU16, ZrqCfaNearestU16, ZrqCfaNearestU16}},
};

// Both SIMD tiers share one function for 8-bit outputs, and a 16-bit output has one function on
// every tier. No drivers are named for the second geometry, so those stay empty.
constexpr Method kBilinear = {
    .threeSamples = {
        {ZrqCfaBilinearBaseU8, ZrqCfaBilinearSimdU8Mt, ZrqCfaBilinearSimdU8Mt},
        {ZrqCfaBilinearBaseU16ToU8, ZrqCfaBilinearSimdU16ToU8, ZrqCfaBilinearSimdU16ToU8},
        {ZrqCfaBilinearU16, ZrqCfaBilinearU16, ZrqCfaBilinearU16}},
    .fourSamples = {
        {ZrqCfaBilinearBaseU8x4, ZrqCfaBilinearSimdU8x4Mt, ZrqCfaBilinearSimdU8x4Mt},
        {ZrqCfaBilinearBaseU16ToU8x4, ZrqCfaBilinearSimdU16ToU8x4, ZrqCfaBilinearSimdU16ToU8x4},
        {ZrqCfaBilinearU16x4, ZrqCfaBilinearU16x4, ZrqCfaBilinearU16x4}},
};

// For 16-bit outputs the first geometry has one function on every tier. In the second geometry the
// plain tier has its own, and AVX2 takes the one of SSE4.2.
constexpr Method kHamiltonAdams = {
    .threeSamples = {
        {ZrqCfaHBaseU8, ZrqCfaHSse42U8, ZrqCfaHAvx2U8Mt},
        {ZrqCfaHBaseU16ToU8, ZrqCfaHSse42U16ToU8, ZrqCfaHAvx2U16ToU8Mt},
        {ZrqCfaHU16, ZrqCfaHU16, ZrqCfaHU16}},
    .fourSamples = {
        {ZrqCfaHBaseU8x4, ZrqCfaHSse42U8x4, ZrqCfaHAvx2U8x4Mt},
        {ZrqCfaHBaseU16ToU8x4, ZrqCfaHSse42U16ToU8x4, ZrqCfaHAvx2U16ToU8x4Mt},
        {ZrqCfaHU16x4, ZrqCfaHU16x4, ZrqCfaHU16x4}},
    .secondGeometry = {
        {ZrqCfaHBaseU8Pat47, ZrqCfaHSse42U8Pat47Mt, ZrqCfaHAvx2U8Pat47Mt},
        {ZrqCfaHBaseU16ToU8Pat47, ZrqCfaHSse42U16ToU8Pat47Mt, ZrqCfaHAvx2U16ToU8Pat47Mt},
        {ZrqCfaHBaseU16Pat47, ZrqCfaHSse42U16Pat47Mt, ZrqCfaHSse42U16Pat47Mt}},
};

// The default method. In the second geometry, AVX2 gives the pixels of SSE4.2.
constexpr Method kNh = {
    .threeSamples = {
        {ZrqCfaNhBaseU8, ZrqCfaNhSse42U8Mt, ZrqCfaNhAvx2U8Mt},
        {ZrqCfaNhBaseU16ToU8, ZrqCfaNhSse42U16ToU8Mt, ZrqCfaNhAvx2U16ToU8Mt},
        {ZrqCfaNhBaseU16, ZrqCfaNhSse42U16Mt, ZrqCfaNhAvx2U16Mt}},
    .fourSamples = {
        {ZrqCfaNhBaseU8x4, ZrqCfaNhSse42U8x4Mt, ZrqCfaNhAvx2U8x4Mt},
        {ZrqCfaNhBaseU16ToU8x4, ZrqCfaNhSse42U16ToU8x4Mt, ZrqCfaNhAvx2U16ToU8x4Mt},
        {ZrqCfaNhBaseU16x4, ZrqCfaNhSse42U16x4Mt, ZrqCfaNhAvx2U16x4Mt}},
    .secondGeometry = {
        {ZrqCfaNhBaseU8Pat47, ZrqCfaNhSse42U8Pat47, ZrqCfaNhSse42U8Pat47},
        {ZrqCfaNhBaseU16ToU8Pat47, ZrqCfaNhSse42U16ToU8Pat47, ZrqCfaNhSse42U16ToU8Pat47},
        {ZrqCfaNhBaseU16Pat47, ZrqCfaNhSse42U16Pat47, ZrqCfaNhSse42U16Pat47}},
};

// It has only three samples of 8 bits; nearest neighbour stands in for the other outputs.
constexpr Method kAmaze = {
    .threeSamples = {
        {ZrqCfaAmazeBaseU8, ZrqCfaAmazeSse42U8, ZrqCfaAmazeAvx2U8},
        {ZrqCfaAmazeBaseU16ToU8, ZrqCfaAmazeSse42U16ToU8, ZrqCfaAmazeAvx2U16ToU8},
        kNearest.threeSamples.u16},
    .fourSamples = kNearest.fourSamples,
};

// Its drivers take the number of samples and their order from the request.
constexpr Drivers kDds = {
    {ZrqDdsBaseDriverU8, ZrqDdsSse42U8Mt, ZrqDdsAvx2U8Mt},
    {ZrqDdsBaseDriverU16ToU8, ZrqDdsSse42U16ToU8Mt, ZrqDdsAvx2U16ToU8Mt},
    {ZrqDdsBaseDriverU16, ZrqDdsSse42U16Mt, ZrqDdsAvx2U16Mt},
};

// One result on every tier.
constexpr Drivers kHalfSize = {
    .u8 = {ZrqCfaSpecialU8, ZrqCfaSpecialU8, ZrqCfaSpecialU8},
    .u16ToU8 = {ZrqCfaSpecialU16, ZrqCfaSpecialU16, ZrqCfaSpecialU16},
};
// clang-format on

const Method& DriversOf(ZRQCFA_METHOD method) {
  // The tables are constants with static storage, so the reference that is returned stays valid.
  switch (method) {
    case kMethodNearest: return kNearest;
    case kMethodBilinear: return kBilinear;
    case kMethodHamiltonAdams: return kHamiltonAdams;
    case kMethodAmaze: return kAmaze;
    // The values 3, 4 and 5 end here, and so does any value without a case of its own.
    default: return kNh;
  }
}

}  // namespace

Driver FindDemosaicDriver(const Request& request) {
  // For example, kMethodNh with kData12ToRgb8 on AVX2 and a Bayer mosaic leads to kNh, its
  // three-sample drivers, their u16ToU8 row and then ZrqCfaNhAvx2U16ToU8Mt.
  const Method& method = DriversOf(MethodOf(request.run.Method));
  // This comes before the test of the geometry, so a mosaic of either geometry gets the same
  // driver when the output has four samples.
  if (request.data.samples == 4) return method.fourSamples.For(request);
  // For kBilinear and kAmaze the second geometry has no entries, and the empty driver is returned
  // as it is, without falling back to another method.
  return (request.sites().IsBayer() ? method.threeSamples : method.secondGeometry).For(request);
}

// The configured method has no influence here, and neither has the geometry of the mosaic.
Driver FindDdsDriver(const Request& request) { return kDds.For(request); }
// The table has rows for 8-bit outputs alone. A request of class kU16 finds the empty row and gets
// an empty driver.
Driver FindHalfSizeDriver(const Request& request) { return kHalfSize.For(request); }

}  // namespace zrq::cfa
