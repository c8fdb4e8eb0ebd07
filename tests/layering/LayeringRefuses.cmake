# cmake -DCHECK=cmake/CheckLayering.cmake -DWORK=DIR -P LayeringRefuses.cmake
#
# The layering check on a small tree of its own: what runs up a layer, across to a layer it
# does not stand on, reaches a wrapped library or a backend of the control model from a layer
# that may not, or leaves a catch empty is each named, with its file and the rule; what the
# layers allow is not.
file(REMOVE_RECURSE ${WORK})
function(put path text)
  file(WRITE ${WORK}/${path} "${text}\n")
endfunction()

# Allowed: a layer's own folders, the layers below, a header beside the file, a said catch.
put(src/platform/fs/Files.h "#include \"platform/text/Text.h\"")
put(src/platform/ftp/Parts.cpp "#include \"platform/ftp/Parser.h\"\n#include <curl/curl.h>")
put(src/frame/Program.h "#include \"platform/fs/Files.h\"\n#include <string>")
put(src/transport/Pass.cpp "#include \"processing/Names.h\"\n#include \"import/Stamp.h\"\n#include \"Beside.h\"")
put(src/processing/Said.cpp "void f() {\n    try {\n        g();\n    } catch (...) {\n        // g's failure leaves nothing to mend\n    }\n}")
put(src/app/main.cpp "#include \"scenario/Runner.h\"\n#include \"import/Stamp.h\"\n#include <QApplication>")
put(src/scenario/Runner.cpp "#include \"platform/ui/headless/HeadlessBackend.h\"")
put(src/platform/ui/headless/Clock.cpp "#include \"platform/ui/headless/HeadlessBackend.h\"")

# Refused.
put(src/platform/fs/Up.cpp "#include \"frame/Program.h\"")
put(src/frame/State.h "#include \"processing/OutputNames.h\"")
put(src/toolbox/Across.cpp "#include \"import/PendingNames.h\"")
put(src/devices/Climb.cpp "#include \"../import/PendingNames.h\"")
put(src/monitor/Widget.cpp "#include <QWidget>")
put(src/toolbox/Screen.cpp "#include \"platform/ui/headless/HeadlessBackend.h\"")
put(src/platform/ui/Form.cpp "#include \"platform/ui/qt/QtBackend.h\"")
put(src/processing/Silent.cpp "void f() {\n    try {\n        g();\n    } catch (const std::exception&) {\n    }\n}")
put(src/extra/Stray.cpp "int x;")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(SEND_ERROR "the check passed a tree with faults")
endif()
foreach(expected
    "src/platform/fs/Up.cpp: includes \"frame/Program.h\": frame stands above platform"
    "src/frame/State.h: includes \"processing/OutputNames.h\": processing stands above frame"
    "src/toolbox/Across.cpp: includes \"import/PendingNames.h\": toolbox does not stand on import"
    "src/devices/Climb.cpp: includes \"../import/PendingNames.h\""
    "src/monitor/Widget.cpp: includes <QWidget>"
    "src/toolbox/Screen.cpp: includes \"platform/ui/headless/HeadlessBackend.h\": platform/ui/headless is included only"
    "src/platform/ui/Form.cpp: includes \"platform/ui/qt/QtBackend.h\": platform/ui/qt is included only"
    "src/processing/Silent.cpp:4: \"catch (const std::exception&) { }\": an empty catch"
    "src/extra/Stray.cpp: src/extra is no layer")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not reported: ${expected}")
  endif()
endforeach()
foreach(allowed src/platform/fs/Files.h src/platform/ftp/Parts.cpp src/frame/Program.h
    src/transport/Pass.cpp src/processing/Said.cpp src/app/main.cpp src/scenario/Runner.cpp
    src/platform/ui/headless/Clock.cpp)
  string(FIND "${out}" "${allowed}:" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "reported though allowed: ${allowed}")
  endif()
endforeach()
string(REGEX MATCH "do not hold \\(([0-9]+)\\)" counted "${out}")
if(NOT CMAKE_MATCH_1 STREQUAL "9")
  message(SEND_ERROR "expected 9 faults, the check said: ${out}")
endif()
