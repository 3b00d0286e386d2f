corvane_test(test_wage_calc ${CMAKE_CURRENT_LIST_DIR}/test_wage_calc.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_wage_changes ${CMAKE_CURRENT_LIST_DIR}/test_wage_changes.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_sds_windows ${CMAKE_CURRENT_LIST_DIR}/test_sds_windows.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
corvane_test(test_gz_xmsz ${CMAKE_CURRENT_LIST_DIR}/test_gz_xmsz.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
