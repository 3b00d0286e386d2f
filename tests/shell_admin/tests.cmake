corvane_test(test_security_store ${CMAKE_CURRENT_LIST_DIR}/test_security_store.cpp DB)
corvane_test(test_admin_windows ${CMAKE_CURRENT_LIST_DIR}/test_admin_windows.cpp DB)
corvane_test(test_system_setup ${CMAKE_CURRENT_LIST_DIR}/test_system_setup.cpp DB)
corvane_test(test_work_windows ${CMAKE_CURRENT_LIST_DIR}/test_work_windows.cpp DB)
