corvane_test(test_unit_month_fee ${CMAKE_CURRENT_LIST_DIR}/test_unit_month_fee.cpp DB LIBS corvane_accounts_logic)
