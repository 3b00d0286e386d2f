corvane_test(test_arch_flow_lend ${CMAKE_CURRENT_LIST_DIR}/test_arch_flow_lend.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_flow_lend_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_flow_lend_windows.cpp DB GROUP archives_windows LIBS corvane_archives_windows)
corvane_test(test_arch_out ${CMAKE_CURRENT_LIST_DIR}/test_arch_out.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
