# The layer controls' repaint benchmark (LayerBench.cpp), a program of its own.
if(TARGET quorel_lib AND TARGET platform_headless)
  add_executable(quorel_layer_bench ${CMAKE_CURRENT_LIST_DIR}/LayerBench.cpp)
  target_link_libraries(quorel_layer_bench PRIVATE quorel_lib platform_headless benchmark::benchmark)
  quorel_warnings(quorel_layer_bench)
endif()
