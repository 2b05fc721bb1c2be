# The form file reader and writer on forms of 10^3 to 10^6 components (FormBench.cpp).
if(TARGET platform_controls)
  add_executable(quorel_form_bench ${CMAKE_CURRENT_LIST_DIR}/FormBench.cpp)
  target_link_libraries(quorel_form_bench PRIVATE platform_controls benchmark::benchmark)
  quorel_warnings(quorel_form_bench)
endif()
