# One interface target carries the flags every target of the project builds with.
add_library(quenlo_common INTERFACE)
add_library(Quenlo::common ALIAS quenlo_common)

if(MSVC)
  # Standard C++ as written (conformance mode, __cplusplus, UTF-8 sources).
  target_compile_options(quenlo_common INTERFACE /W4 /permissive- /Zc:__cplusplus /utf-8)
  if(QUENLO_WERROR)
    target_compile_options(quenlo_common INTERFACE /WX)
  endif()
else()
  target_compile_options(quenlo_common INTERFACE
    -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wpedantic)
  if(QUENLO_WERROR)
    target_compile_options(quenlo_common INTERFACE -Werror)
  endif()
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
  if(MSVC)
    # The undefined-behaviour checker exists only for GCC and Clang.
    target_compile_options(quenlo_common INTERFACE /fsanitize=address)
  else()
    # -O1 and line tables only: the checks stay exact, reports keep file and
    # line, and compiling is much quicker than with full optimisation.
    target_compile_options(quenlo_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -O1 -g1)
    target_link_options(quenlo_common INTERFACE -fsanitize=address,undefined)
  endif()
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
if(CMAKE_CXX_COMPILER_LINKER_FRONTEND_VARIANT STREQUAL "GNU" OR
   (NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE))
  set(_quenlo_gnu_linker TRUE)
else()
  set(_quenlo_gnu_linker FALSE)
endif()
function(quenlo_no_undefined target)
  if(_quenlo_gnu_linker)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()

# A binary the host loads at run time (data/app.so, a plug-in module): built
# with hidden visibility, it exports only its entry points (for GNU-style
# linkers, a version script also keeps the standard library's template
# instances to itself), refuses to link with a symbol missing, and finds the
# platform library beside itself.
#   quenlo_loadable_binary(<target> ENTRIES <symbol>...)
function(quenlo_loadable_binary target)
  cmake_parse_arguments(ARG "" "" "ENTRIES" ${ARGN})
  quenlo_hide_symbols(${target})
  quenlo_no_undefined(${target})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  if(ARG_ENTRIES AND _quenlo_gnu_linker)
    list(JOIN ARG_ENTRIES "; " globals)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
    file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global: ${globals};\n  local: *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()
