# The kit's compile and link flags, as Debian builds its packages: what
# dpkg-buildflags gives with every hardening feature (stack protector,
# _FORTIFY_SOURCE, read-only relocations bound at start: -z relro -z now).
# The kit preset includes this right after project() (CMAKE_PROJECT_INCLUDE),
# before any target is defined. dpkg-buildflags' -O2 stands: the Release type
# adds only -DNDEBUG.
find_program(DV_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(pair "CFLAGS|CMAKE_C_FLAGS" "CXXFLAGS|CMAKE_CXX_FLAGS" "CPPFLAGS|cppflags" "LDFLAGS|ldflags")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 flag)
  list(GET pair 1 into)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${DV_DPKG_BUILDFLAGS} --get ${flag}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flag} failed")
  endif()
  set(${into} "${value}")
endforeach()
set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} ${cppflags}")
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${cppflags}")
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} ${ldflags}")
message(STATUS "Kit flags (dpkg-buildflags, hardening=+all): ${CMAKE_CXX_FLAGS} | ${CMAKE_EXE_LINKER_FLAGS}")
