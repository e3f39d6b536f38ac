# The run through the real window; these start the worker.
add_executable(ui_run_tests RunWindowTest.cpp)
target_link_libraries(ui_run_tests PRIVATE tm_ui Qt6::Test tm_test_main)
add_test(NAME ui_run_tests COMMAND ui_run_tests)
set_tests_properties(ui_run_tests PROPERTIES LABELS run)
