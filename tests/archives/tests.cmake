corvane_test(test_arch_register ${CMAKE_CURRENT_LIST_DIR}/test_arch_register.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_register_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_register_windows.cpp DB GROUP archives_windows)
