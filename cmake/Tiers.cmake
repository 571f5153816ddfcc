# Vector code is written once and compiled once per tier. No file gets -mavx2 or -march: an inline
# function built that way can be the copy that the linker keeps, and then crashes an older
# processor. Highway enables a tier's instructions for that tier's namespace alone.

find_path(HIGHWAY_INCLUDE_DIR hwy/highway.h REQUIRED)

# zrq_tiered_sources(<library> <source>...) adds three objects of each source to a library.
function(zrq_tiered_sources library)
  foreach(tier SCALAR SSE4 AVX2)
    set(objects ${library}_${tier})
    if(NOT TARGET ${objects})
      add_library(${objects} OBJECT)
      target_include_directories(${objects} SYSTEM PRIVATE ${HIGHWAY_INCLUDE_DIR})
      target_compile_definitions(${objects} PRIVATE
        HWY_COMPILE_ONLY_STATIC HWY_DISABLE_PCLMUL_AES HWY_DISABLE_BMI2_FMA HWY_DISABLE_F16C
        HWY_BASELINE_TARGETS=HWY_${tier})
      target_sources(${library} PRIVATE $<TARGET_OBJECTS:${objects}>)
    endif()
    target_sources(${objects} PRIVATE ${ARGN})
  endforeach()
endfunction()
