corvane_test(test_module_keys ${CMAKE_CURRENT_LIST_DIR}/test_module_keys.cpp)
