corvane_test(test_module_keys ${CMAKE_CURRENT_LIST_DIR}/test_module_keys.cpp)
corvane_test(test_alerts ${CMAKE_CURRENT_LIST_DIR}/test_alerts.cpp DB)
corvane_test(test_main_window ${CMAKE_CURRENT_LIST_DIR}/test_main_window.cpp DB)
corvane_test(test_screens ${CMAKE_CURRENT_LIST_DIR}/test_screens.cpp DB)
