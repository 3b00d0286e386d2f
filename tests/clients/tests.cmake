corvane_test(test_contract_term ${CMAKE_CURRENT_LIST_DIR}/test_contract_term.cpp)
corvane_test(test_client_company ${CMAKE_CURRENT_LIST_DIR}/test_client_company.cpp DB)
corvane_test(test_client_windows ${CMAKE_CURRENT_LIST_DIR}/test_client_windows.cpp DB)
