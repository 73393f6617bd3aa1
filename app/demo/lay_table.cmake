# Lays Test.dbf beside the demonstration when there is none:
#   cmake -DWRITER=<table writer> -DDIR=<folder> -P lay_table.cmake
# The writer works in a folder of its own; its table is moved into place
# only once it has ended well, so a failed run leaves nothing half written.
if(EXISTS ${DIR}/Test.dbf)
  return()
endif()
set(work ${DIR}/demo_table.tmp)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${WRITER} WORKING_DIRECTORY ${work} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${work}/Test.dbf)
  message(FATAL_ERROR "the table writer failed (${result})")
endif()
file(RENAME ${work}/Test.dbf ${DIR}/Test.dbf)
file(REMOVE_RECURSE ${work})
