corvane_test(test_arch_flow_lend ${CMAKE_CURRENT_LIST_DIR}/test_arch_flow_lend.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_flow_lend_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_flow_lend_windows.cpp DB GROUP archives_windows LIBS corvane_archives_windows)
corvane_test(test_typed_texts ${CMAKE_CURRENT_LIST_DIR}/test_typed_texts.cpp DB GROUP archives_logic LIBS corvane_archives_logic corvane_clients_logic)
corvane_test(test_arch_out ${CMAKE_CURRENT_LIST_DIR}/test_arch_out.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_register ${CMAKE_CURRENT_LIST_DIR}/test_arch_register.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_letters ${CMAKE_CURRENT_LIST_DIR}/test_arch_letters.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_handover ${CMAKE_CURRENT_LIST_DIR}/test_arch_handover.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
corvane_test(test_arch_kpi ${CMAKE_CURRENT_LIST_DIR}/test_arch_kpi.cpp DB GROUP archives_logic LIBS corvane_archives_logic)
# The window tests link the archive windows alone (not the shell): they
# register the area's windows themselves.
corvane_test(test_arch_register_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_register_windows.cpp DB GROUP archives_windows LIBS corvane_archives_windows)
corvane_test(test_arch_letters_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_letters_windows.cpp DB GROUP archives_windows LIBS corvane_archives_windows)
corvane_test(test_arch_keeper_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_keeper_windows.cpp DB GROUP archives_windows LIBS corvane_archives_windows)
corvane_test(test_arch_kpi_windows ${CMAKE_CURRENT_LIST_DIR}/test_arch_kpi_windows.cpp DB GROUP archives_windows LIBS corvane_archives_windows corvane_archives_logic)
# An archive or recruitment clerk at a second workstation, for the tests that
# run one step from two processes at once.
add_executable(corvane_clerk_worker ${CMAKE_CURRENT_LIST_DIR}/clerk_worker.cpp)
target_link_libraries(corvane_clerk_worker PRIVATE corvane_testsupport_core corvane_archives_logic corvane_recruitment_logic)
target_precompile_headers(corvane_clerk_worker REUSE_FROM corvane_testsupport_core)
corvane_test(test_arch_clerks ${CMAKE_CURRENT_LIST_DIR}/test_arch_clerks.cpp DB LIBS corvane_archives_logic)
add_dependencies(test_arch_clerks corvane_clerk_worker)
