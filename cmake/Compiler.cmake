# What every target of the project is compiled with.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Side by side, because the rotate and flip library is looked for beside whoever loads it.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)

# The order of floating-point operations is part of every result, so none may be fused.
add_compile_options(-ffp-contract=off -fno-math-errno -ffunction-sections -fdata-sections)
# Where GCC 12 joins neighbouring statements into a vector, it turns double → float → double into
# nothing. Those roundings are part of the results too.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>)
add_compile_options(-Wall -Wextra -Wshadow -Wvla -Wno-missing-field-initializers)
if(ZRISP_WERROR)
  add_compile_options(-Werror)
endif()

if(ZRISP_SANITIZE)
  set(sanitizers ${ZRISP_SANITIZE})
  if(sanitizers MATCHES undefined)
    string(APPEND sanitizers ",float-cast-overflow")
  endif()
  # Optimising less builds several times as fast, and tests still run in seconds.
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -g1")
  add_compile_options(-fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${sanitizers})
  if(sanitizers MATCHES fuzzer)
    # Tracing the comparisons of every pixel costs far more than it finds.
    add_compile_options(-fno-sanitize-coverage=trace-cmp)
  endif()
endif()

# A shared library that exports the names beginning with `prefix`, and nothing else.
function(zrisp_shared_library target prefix)
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${exports} CONTENT "{ global: ${prefix}*; local: *; };\n")
  add_library(${target} SHARED ${ARGN})
  target_link_options(${target} PRIVATE LINKER:--version-script=${exports},--gc-sections)
endfunction()
