# Writes a manual page from a program's own --help, so that the page never
# says other than the program does. Run in script mode:
#   cmake -DPROGRAM=... -DNAME=... -DSUMMARY=... -DVERSION=... -DOUTPUT=...
#         [-DSEE_ALSO=program] [-DEXTRA=file of roff to append] -P man_page.cmake
#
# The help is read as the programs write it: the usage lines up to the first
# blank line, then paragraphs; a line ending in ':' alone heads a group; an
# option starts with two blanks and '-', its description in a column of its
# own that the lines continuing it are indented to.

foreach(variable PROGRAM NAME SUMMARY VERSION OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "man_page.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help
                OUTPUT_VARIABLE help
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): ${errors}")
endif()

# CMake lists split at ';', which the help uses in its sentences, but not
# inside square brackets, which the usage opens on one line and closes on another.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")
string(REPLACE "\\" "\\\\" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

# The description column: where the lines continuing an option start.
set(column 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^(          +)[^ ]")
    string(LENGTH "${CMAKE_MATCH_1}" indent)
    if(column EQUAL 0 OR indent LESS column)
      set(column ${indent})
    endif()
  endif()
endforeach()

# roff: a '-' is a hyphen unless escaped, and a line may not start with '.' or '\''.
function(roff_text text out)
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" title)
roff_text("${NAME}" name_text)
set(page ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${name_text} \\- ${SUMMARY}\n.SH SYNOPSIS\n.nf\n")

set(part usage)
set(option_open FALSE)
foreach(line IN LISTS lines)
  if(part STREQUAL "usage")
    # The usage ends at a blank line or at the first line of the description.
    if(line STREQUAL "" OR NOT line MATCHES "^(Usage:|   or:| )")
      string(APPEND page ".fi\n.SH DESCRIPTION\n")
      set(part body)
      if(line STREQUAL "")
        continue()
      endif()
    else()
      # The usage as the program was started: its name only.
      string(REGEX REPLACE "^(Usage|   or): [^ ]*/([^/ ]+)" "\\1: \\2" line "${line}")
      string(REGEX REPLACE "^Usage: " "" line "${line}")
      string(REGEX REPLACE "^   or: " "" line "${line}")
      roff_text("${line}" text)
      string(APPEND page "${text}\n")
      continue()
    endif()
  endif()
  if(line STREQUAL "")
    set(option_open FALSE)
    string(APPEND page ".PP\n")
  elseif(line MATCHES "^([A-Z][A-Za-z ]*):$")
    set(option_open FALSE)
    string(APPEND page ".SS ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  [^ ]" AND column GREATER 0)
    # An option too long for its column takes the whole line, its
    # description starting on the next.
    set(term "${line}")
    set(description "")
    string(LENGTH "${line}" length)
    if(length GREATER column)
      math(EXPR before "${column} - 1")
      string(SUBSTRING "${line}" ${before} 1 blank)
      if(blank STREQUAL " ")
        string(SUBSTRING "${line}" 0 ${column} term)
        string(SUBSTRING "${line}" ${column} -1 description)
      endif()
    endif()
    string(STRIP "${term}" term)
    string(STRIP "${description}" description)
    roff_text("${term}" term)
    roff_text("${description}" description)
    string(APPEND page ".TP\n.B ${term}\n")
    if(NOT description STREQUAL "")
      string(APPEND page "${description}\n")
    endif()
    set(option_open TRUE)
  else()
    string(STRIP "${line}" stripped)
    roff_text("${stripped}" text)
    if(NOT option_open AND line MATCHES "^  ")
      # A line of its own in the middle of the text: kept as a line.
      string(APPEND page ".br\n")
    endif()
    string(APPEND page "${text}\n")
  endif()
endforeach()
if(part STREQUAL "usage")
  string(APPEND page ".fi\n")
endif()

if(DEFINED EXTRA AND EXISTS "${EXTRA}")
  file(READ "${EXTRA}" extra)
  string(APPEND page "${extra}")
endif()
if(DEFINED SEE_ALSO)
  roff_text("${SEE_ALSO}" other)
  string(APPEND page ".SH SEE ALSO\n.BR ${other} (1)\n")
endif()
string(APPEND page ".SH COPYRIGHT\nCopyright 2026 the Concordix developers. "
                   "Released under the MIT licence.\n")

string(REPLACE "@SEMICOLON@" ";" page "${page}")
string(REPLACE "@OPEN@" "[" page "${page}")
string(REPLACE "@CLOSE@" "]" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
