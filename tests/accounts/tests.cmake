corvane_test(test_service_charges ${CMAKE_CURRENT_LIST_DIR}/test_service_charges.cpp DB GROUP accounts_logic LIBS corvane_clients_logic)
corvane_test(test_charge_windows ${CMAKE_CURRENT_LIST_DIR}/test_charge_windows.cpp DB)
