corvane_test(test_sys_windows ${CMAKE_CURRENT_LIST_DIR}/test_sys_windows.cpp DB)
