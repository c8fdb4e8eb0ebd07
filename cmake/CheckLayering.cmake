# cmake -DSOURCE_DIR=DIR [-DSTAMP=FILE] -P CheckLayering.cmake
#
# Holds the folders of DIR/src to the layers the program is built in: a file includes headers
# of its own layer and of the layers below it, never of one above it or beside it. A layer's
# own folders include each other freely (the platform's services among them). Only the
# platform and the programs' main() include the libraries the platform wraps. No catch is
# empty: one that ignores a failure says what it ignores and why. Every fault found is named
# with its file, what it includes or holds, and the rule; the script then fails. With STAMP,
# a clean tree touches that file (for the build's check).

cmake_minimum_required(VERSION 3.25)

# The layers and the layers each stands on.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
set(layers ${vb_layers})

# Headers of the libraries behind the platform (Qt, SQLite, curl, FFmpeg, libsodium, mdbtools,
# GLib, XCB).
set(wrapped_libraries "^(Q[A-Za-z]+|Qt[A-Za-z]*/.*|sqlite3\\.h|curl/.*|libav[a-z]*/.*|libsw[a-z]*/.*|sodium.*|mdb.*|glib.*|xcb/.*)$")
set(may_include_wrapped platform app)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering.cmake: SOURCE_DIR is not set")
endif()

foreach(layer IN LISTS layers)
  set(below ${vb_on_${layer}})
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(b IN LISTS below)
      foreach(c IN LISTS vb_on_${b})
        if(NOT c IN_LIST below)
          list(APPEND below ${c})
          set(grown TRUE)
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(below_${layer} ${below})
endforeach()

set(faults)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
foreach(source IN LISTS sources)
  string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" layer "${source}")
  if(NOT layer IN_LIST layers)
    list(APPEND faults "${source}: src/${layer} is no layer (cmake/Layers.cmake names each folder of src/)")
    continue()
  endif()
  set(allowed ${layer} ${below_${layer}})
  list(JOIN allowed ", " allowed_text)

  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "\\.\\.")
        list(APPEND faults "${source}: includes \"${header}\": a header is named from src/, never by a way up the folders")
      elseif(header MATCHES "^([^/]+)/")
        set(to "${CMAKE_MATCH_1}")
        if(NOT to IN_LIST allowed)
          if(layer IN_LIST below_${to})
            set(why "${to} stands above ${layer}")
          else()
            set(why "${layer} does not stand on ${to}")
          endif()
          list(APPEND faults "${source}: includes \"${header}\": ${why}, and ${layer} includes only ${allowed_text}")
        endif()
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "${wrapped_libraries}" AND NOT layer IN_LIST may_include_wrapped)
        list(APPEND faults "${source}: includes <${header}>: only the platform and app include the libraries the platform wraps")
      endif()
    endif()
  endforeach()

  file(READ ${SOURCE_DIR}/${source} text)
  set(empty_catch "catch[ \t]*\\([^)]*\\)[ \t\r\n]*{[ \t\r\n]*}")
  while(text MATCHES "${empty_catch}")
    set(found "${CMAKE_MATCH_0}")
    string(FIND "${text}" "${found}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line_count)
    math(EXPR line_number "${line_count} + 1")
    string(REGEX REPLACE "[ \t\r\n]+" " " shown "${found}")
    list(APPEND faults "${source}:${line_number}: \"${shown}\": an empty catch, say what it ignores and why")
    string(LENGTH "${found}" found_length)
    math(EXPR rest_at "${at} + ${found_length}")
    string(SUBSTRING "${text}" ${rest_at} -1 text)
    # Line numbers of later finds count from the file's start.
    string(REGEX MATCHALL "\n" found_breaks "${found}")
    list(LENGTH found_breaks found_lines)
    math(EXPR skipped "${line_count} + ${found_lines}")
    string(REPEAT "\n" ${skipped} padding)
    set(text "${padding}${text}")
  endwhile()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " listing)
  message(FATAL_ERROR "The layers of src/ do not hold (${count}):\n  ${listing}\n")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
