// The rows on which the steps work. Every pointer is that of the image's column 0.
//
// The steps run in whole vectors, so each row that they are given must reach from column -2 to
// kRowSlack columns beyond the image. What they read outside a row's border changes no pixel, and
// what they write outside the image means nothing.

#pragma once

#include "algo/runtime/rows.h"

namespace zrq::cfa {

// One row of the picture, at the source's depth.
template <class T>
struct ColorRows {
  T* red;
  T* green;
  T* blue;
};

}  // namespace zrq::cfa
