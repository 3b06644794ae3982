# Builds a made-up house of three floors (low; left and right; high) and
# runs the layer check on it: first with one fault of every kind, each of
# which must be reported, then mended, when it must pass.
#   cmake -DCHECK=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P layer_check_test.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/floors.cmake [=[
set(OCELOFT_FLOORS "low" "left right" "high" "tests")
set(OCELOFT_OUTSIDE_PROGRAM "^tests(/|$)")
set(OCELOFT_PLATFORM_ONLY_HEADERS "SDL" "X11/")
]=])
foreach(room low tests stray)
  file(WRITE ${WORK_DIR}/${room}/CMakeLists.txt "")
endforeach()
# left forgets the low room it includes; high links the low room it never includes.
file(WRITE ${WORK_DIR}/left/CMakeLists.txt "# oceloft_low is named in a comment only\nlib(DEPS oceloft_right)\n")
file(WRITE ${WORK_DIR}/right/CMakeLists.txt "lib(DEPS oceloft_high)\n")
file(WRITE ${WORK_DIR}/high/CMakeLists.txt "lib(DEPS oceloft_left oceloft_right oceloft_low)\n")
file(WRITE ${WORK_DIR}/low/a.h "#pragma once\n#include <vector>\n")
file(WRITE ${WORK_DIR}/left/b.h "#include \"low/a.h\"\n#include \"right/c.h\"\n")
file(WRITE ${WORK_DIR}/right/c.h "#include \"high/d.h\"\n  #  include <SDL2/SDL.h>\n")
file(WRITE ${WORK_DIR}/right/c.cpp "#include \"c.h\"\n#include \"stb_image.h\"\n")
file(WRITE ${WORK_DIR}/high/d.h "#include \"left/b.h\"\n#include \"right/c.h\"\n")
file(WRITE ${WORK_DIR}/tests/t.cpp "#include \"high/d.h\"\n#include <X11/Xlib.h>\n")
file(WRITE ${WORK_DIR}/stray/x.cpp "int x;\n")

function(run_check result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -DFLOORS_FILE=${WORK_DIR}/floors.cmake -P ${CHECK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(code output)
if(code EQUAL 0)
  message(FATAL_ERROR "the check passed a house with faults:\n${output}")
endif()
foreach(expected
    "left/b.h: includes \"right/c.h\", sideways from left to right"
    "right/c.h: includes \"high/d.h\", up from right to high"
    "right/c.h: includes <SDL2/SDL.h>, which only the platform may include"
    "stray/x.cpp: lies in no room"
    "left/CMakeLists.txt: does not link oceloft_low, though files of left include that room"
    "high/CMakeLists.txt: links oceloft_low, but no file of high includes that room"
    "6 fault\\(s\\) in 7 files")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "the check did not report: ${expected}\n${output}")
  endif()
endforeach()

# Mended: the downward includes, the test's X11 header, the include found
# beside the file and the library header stay; the crossings go, and each
# room links what it includes.
file(WRITE ${WORK_DIR}/left/b.h "#include \"low/a.h\"\n")
file(WRITE ${WORK_DIR}/right/c.h "#include \"low/a.h\"\n")
file(WRITE ${WORK_DIR}/left/CMakeLists.txt "lib(DEPS oceloft_low)\n")
file(WRITE ${WORK_DIR}/right/CMakeLists.txt "lib(DEPS oceloft_low)\n")
file(WRITE ${WORK_DIR}/high/CMakeLists.txt "lib(DEPS oceloft_left oceloft_right)\n")
file(REMOVE_RECURSE ${WORK_DIR}/stray)
run_check(code output)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the check failed a sound house:\n${output}")
endif()
message("layer check test: every kind of fault reported, the mended house passes")
