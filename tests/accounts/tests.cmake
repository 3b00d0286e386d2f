corvane_test(test_service_charges ${CMAKE_CURRENT_LIST_DIR}/test_service_charges.cpp DB GROUP accounts_logic LIBS corvane_clients_logic)
corvane_test(test_charge_windows ${CMAKE_CURRENT_LIST_DIR}/test_charge_windows.cpp DB)
# A service type's deletion and a charge's save at two workstations (corvane_step_worker).
corvane_test(test_service_clerks ${CMAKE_CURRENT_LIST_DIR}/test_service_clerks.cpp DB LIBS corvane_clients_logic)
add_dependencies(test_service_clerks corvane_step_worker)
corvane_test(test_invoice_window ${CMAKE_CURRENT_LIST_DIR}/test_invoice_window.cpp DB)
