corvane_test(test_fee_balance ${CMAKE_CURRENT_LIST_DIR}/test_fee_balance.cpp DB GROUP settlement_logic LIBS corvane_wages_logic)
