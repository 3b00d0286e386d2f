corvane_test(test_contract_term ${CMAKE_CURRENT_LIST_DIR}/test_contract_term.cpp)
