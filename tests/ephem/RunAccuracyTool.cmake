# Runs the built ephem-accuracy over 1998-2002 and checks its exit status,
# its table and its CSV file. Called as
#   cmake -DTOOL=path/to/ephem-accuracy -DCSV=path/to/out.csv -P RunAccuracyTool.cmake
execute_process(
  COMMAND ${TOOL} --from 1998-01-01 --to 2002-01-01 --step 5 --csv ${CSV}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ephem-accuracy exited with ${status}: ${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "ephem-accuracy wrote to stderr: ${err}")
endif()
foreach(planet Mercury Venus Earth Mars Jupiter Saturn Uranus Neptune Pluto)
  # planet, reference, from, to, 293 dates, then four numbers
  if(NOT out MATCHES "\n\\| ${planet} \\| [^|]+ \\| 1998-01-01 \\| 2001-12-31 \\| 293 \\| [0-9]+\\.[0-9]+ \\| [0-9-]+ \\| [0-9]+\\.[0-9]+ \\| [0-9]\\.[0-9]e-[0-9]+ \\|\n")
    message(FATAL_ERROR "no well-formed row for ${planet} in:\n${out}")
  endif()
endforeach()
if(out MATCHES "holds for")
  message(FATAL_ERROR "every reference covers 1998-2002, yet a note says one does not:\n${out}")
endif()
file(STRINGS ${CSV} rows)
list(LENGTH rows count)
math(EXPR want "1 + 9 * 293")
if(NOT count EQUAL want)
  message(FATAL_ERROR "${CSV} has ${count} lines, want ${want}")
endif()
list(GET rows 0 header)
if(NOT header STREQUAL "mjd,year,planet,name,angle_deg,rel_distance")
  message(FATAL_ERROR "unexpected CSV header: ${header}")
endif()
message(STATUS "ephem-accuracy: 9 rows, ${count} CSV lines")
