corvane_test(test_month_list ${CMAKE_CURRENT_LIST_DIR}/test_month_list.cpp DB GROUP insurance_month_logic LIBS corvane_insurance_month_logic)
corvane_test(test_month_windows ${CMAKE_CURRENT_LIST_DIR}/test_month_windows.cpp DB GROUP insurance_month_windows)
corvane_test(test_month_send ${CMAKE_CURRENT_LIST_DIR}/test_month_send.cpp DB GROUP insurance_month_windows)
