# The converting blits between 24-bit DIB sections and 32-bit framebuffers (BlitBench.cpp).
if(TARGET platform_graphics)
  add_executable(quorel_blit_bench ${CMAKE_CURRENT_LIST_DIR}/BlitBench.cpp)
  target_link_libraries(quorel_blit_bench PRIVATE platform_graphics benchmark::benchmark)
  quorel_warnings(quorel_blit_bench)
endif()
