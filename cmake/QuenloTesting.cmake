# Under the sanitizers every finding ends the suite (and the qn-service it
# started, which inherits the environment) with a report and a failure.
# Leak checking is off for now: the suites end with coroutines still waiting
# for answers that never come (a dialog nobody answers), whose frames then
# count as leaks; QUENLO_DETECT_LEAKS=ON turns it on to work through them.
# Leaks inside third-party libraries are suppressed in tests/lsan.supp.
set(QUENLO_SANITIZER_ENVIRONMENT "")
option(QUENLO_DETECT_LEAKS "Check for leaks in the sanitizer build's suites" OFF)
set(QUENLO_LEAKS 0)
if(QUENLO_DETECT_LEAKS)
  set(QUENLO_LEAKS 1)
endif()
set(QUENLO_ASAN_OPTIONS
  "detect_leaks=${QUENLO_LEAKS}:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1")
if(QUENLO_SANITIZE AND NOT MSVC)
  set(QUENLO_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=${QUENLO_ASAN_OPTIONS}"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# quenlo_add_qtest(<name> LABEL <label> SOURCES <files...> LIBRARIES <targets...> [ENVIRONMENT <k=v...>])
# Builds one QtTest suite and registers it with CTest under its layer label.
function(quenlo_add_qtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Quenlo::common Qt6::Test ${ARG_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QN_SERVICE_BIN=$<TARGET_FILE:qn-service>;QUENLO_SOURCE_DIR=${PROJECT_SOURCE_DIR};${QUENLO_SANITIZER_ENVIRONMENT};${ARG_ENVIRONMENT}")
endfunction()


# quenlo_uses_browser_engine(<test>)
# Qt's browser engine frees some of its own objects with a size other than the
# one it allocated (inside libQt6WebEngineCore); a suite that starts the engine
# is spared that one check, and only that one.
function(quenlo_uses_browser_engine name)
  if(QUENLO_SANITIZE AND NOT MSVC)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=${QUENLO_ASAN_OPTIONS}:new_delete_type_mismatch=0")
  endif()
endfunction()
