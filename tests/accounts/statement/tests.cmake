corvane_test(test_unit_month_dzd ${CMAKE_CURRENT_LIST_DIR}/test_unit_month_dzd.cpp DB GROUP statement_logic LIBS corvane_accounts_logic)
corvane_test(test_client_fee_queries ${CMAKE_CURRENT_LIST_DIR}/test_client_fee_queries.cpp DB GROUP statement_logic LIBS corvane_accounts_logic)
corvane_test(test_statement_windows ${CMAKE_CURRENT_LIST_DIR}/test_statement_windows.cpp DB GROUP statement_windows LIBS corvane_accounts_windows)
corvane_test(test_statement_keys ${CMAKE_CURRENT_LIST_DIR}/test_statement_keys.cpp DB GROUP shell)
