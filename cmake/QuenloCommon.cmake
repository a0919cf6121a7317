# One interface target carries the flags every target of the project builds with.
add_library(quenlo_common INTERFACE)
add_library(Quenlo::common ALIAS quenlo_common)

target_compile_options(quenlo_common INTERFACE
  -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Wshadow=local -Wpedantic)
if(QUENLO_WERROR)
  target_compile_options(quenlo_common INTERFACE -Werror)
endif()
target_compile_definitions(quenlo_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QUENLO_PRODUCT_VERSION="${QUENLO_PRODUCT_VERSION}")
# Coroutines with g++ 12 need the flag spelt out for QCoro's headers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(quenlo_common INTERFACE -fcoroutines)
endif()

if(QUENLO_SANITIZE)
  target_compile_options(quenlo_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(quenlo_common INTERFACE -fsanitize=address,undefined)
endif()

# The delivered build writes no log at all.
option(QUENLO_DELIVERED "Build the delivered product (no log output)" OFF)
if(QUENLO_DELIVERED)
  target_compile_definitions(quenlo_common INTERFACE QUENLO_DELIVERED)
endif()

# The binaries that the host loads (data/app.so, the plug-in modules) and what
# is linked into them export nothing but what is marked for export: their
# entry points, and the platform interfaces from the platform library.
function(quenlo_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A missing symbol must fail the build of a loadable binary, not the start of
# qn. Only GNU-style linkers know the flag.
function(quenlo_no_undefined target)
  if(CMAKE_CXX_COMPILER_LINKER_FRONTEND_VARIANT STREQUAL "GNU" OR
     (NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
