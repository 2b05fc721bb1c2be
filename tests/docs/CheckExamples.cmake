# Runs make-examples into OUT and fails, naming the file, where it differs from COMMITTED.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${MAKE} ${ASSETS} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make-examples failed (${rc})")
endif()
foreach(form ${FORMS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${form}.qfm
    ${COMMITTED}/${form}.qfm RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "docs/examples/${form}.qfm is not what make-examples writes now: "
      "run scripts/docs --examples and commit the forms")
  endif()
endforeach()
