corvane_test(test_unit_month_fee ${CMAKE_CURRENT_LIST_DIR}/test_unit_month_fee.cpp DB LIBS corvane_accounts_logic)
# Two clerks at two workstations (corvane_step_worker) on one client's month.
corvane_test(test_month_fee_clerks ${CMAKE_CURRENT_LIST_DIR}/test_month_fee_clerks.cpp DB LIBS corvane_accounts_logic)
add_dependencies(test_month_fee_clerks corvane_step_worker)
