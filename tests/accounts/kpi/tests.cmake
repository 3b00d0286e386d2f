corvane_test(test_unit_month_kpi ${CMAKE_CURRENT_LIST_DIR}/test_unit_month_kpi.cpp DB GROUP kpi_logic LIBS corvane_wages_logic)
corvane_test(test_kpi_summary ${CMAKE_CURRENT_LIST_DIR}/test_kpi_summary.cpp DB GROUP kpi_logic LIBS corvane_wages_logic)
corvane_test(test_kpi_windows ${CMAKE_CURRENT_LIST_DIR}/test_kpi_windows.cpp DB)
