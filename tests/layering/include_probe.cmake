# The compiler holds the layering: with a target's own include directories,
# a header it may use compiles and one it may not is not found.
#   cmake -DCXX=compiler -DFLAGS=a|b -DDIRS=a|b -DIMPLICIT=a|b -DALLOWED=header -DFORBIDDEN=header -DWORK=dir -P include_probe.cmake
foreach(v CXX DIRS ALLOWED FORBIDDEN WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "include_probe: ${v} not given")
  endif()
endforeach()
string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" dirs "${DIRS}")
# The compiler's own folders (/usr/include) stay out, as in the real build.
string(REPLACE "|" ";" implicit "${IMPLICIT}")
list(REMOVE_DUPLICATES dirs)
if(implicit)
  list(REMOVE_ITEM dirs ${implicit})
endif()
list(TRANSFORM dirs PREPEND "-I")
string(MAKE_C_IDENTIFIER "${FORBIDDEN}" name)
file(MAKE_DIRECTORY ${WORK})

function(probe header out_rc out_text)
  set(src ${WORK}/${name}_${ARGN}.cpp)
  file(WRITE ${src} "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} ${flags} ${dirs} -fsyntax-only ${src}
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# Without this the failure below could come from anything (a wrong flag, a
# header that no longer exists).
probe("${ALLOWED}" rc text allowed)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "include_probe: '${ALLOWED}' should compile here, but:\n${text}")
endif()
probe("${FORBIDDEN}" rc text forbidden)
if(rc EQUAL 0)
  message(FATAL_ERROR "include_probe: '${FORBIDDEN}' compiled, but this target does not link its module")
endif()
string(FIND "${text}" "${FORBIDDEN}" at)
if(at LESS 0 OR NOT text MATCHES "No such file or directory|file not found")
  message(FATAL_ERROR "include_probe: '${FORBIDDEN}' failed, but not as a missing file:\n${text}")
endif()
message(STATUS "include_probe: '${ALLOWED}' compiles, '${FORBIDDEN}' is not found")
