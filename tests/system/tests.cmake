corvane_test(test_security_store ${CMAKE_CURRENT_LIST_DIR}/test_security_store.cpp DB GROUP system)
corvane_test(test_admin_windows ${CMAKE_CURRENT_LIST_DIR}/test_admin_windows.cpp DB GROUP system)
corvane_test(test_system_setup ${CMAKE_CURRENT_LIST_DIR}/test_system_setup.cpp DB GROUP system)
corvane_test(test_work_windows ${CMAKE_CURRENT_LIST_DIR}/test_work_windows.cpp DB GROUP system)
corvane_test(test_backup ${CMAKE_CURRENT_LIST_DIR}/test_backup.cpp DB GROUP system)
# a backup and a restore killed on their way run in a second workstation
add_dependencies(corvane_tests_system corvane_step_worker)
corvane_test(test_sys_windows ${CMAKE_CURRENT_LIST_DIR}/test_sys_windows.cpp DB GROUP system)
