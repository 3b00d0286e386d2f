corvane_test(test_unit_month_kpi ${CMAKE_CURRENT_LIST_DIR}/test_unit_month_kpi.cpp DB GROUP kpi_logic LIBS corvane_wages_logic)
corvane_test(test_kpi_summary ${CMAKE_CURRENT_LIST_DIR}/test_kpi_summary.cpp DB GROUP kpi_logic LIBS corvane_wages_logic)
corvane_test(test_kpi_windows ${CMAKE_CURRENT_LIST_DIR}/test_kpi_windows.cpp DB)
# Two clerks at two workstations (corvane_step_worker) on one month's figures.
corvane_test(test_kpi_clerks ${CMAKE_CURRENT_LIST_DIR}/test_kpi_clerks.cpp DB LIBS corvane_wages_logic)
add_dependencies(test_kpi_clerks corvane_step_worker)
# 每月数据生成's customer type radio after a refused write of a typed figure.
corvane_test(test_kpi_type_radio ${CMAKE_CURRENT_LIST_DIR}/test_kpi_type_radio.cpp DB)
