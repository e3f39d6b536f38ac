# The run through the real window; needs the UI.
if(TM_BUILD_UI)
  add_executable(run_window_bench RunWindowBench.cpp)
  target_link_libraries(run_window_bench PRIVATE tm_ui Qt6::Test)
endif()
