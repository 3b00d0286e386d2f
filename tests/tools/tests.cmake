corvane_test(test_receive_tools ${CMAKE_CURRENT_LIST_DIR}/test_receive_tools.cpp DB GROUP tools LIBS corvane_tools_receive)
corvane_test(test_tool_ticket ${CMAKE_CURRENT_LIST_DIR}/test_tool_ticket.cpp DB GROUP tools LIBS corvane_tools_receive)
corvane_test(test_crewshift ${CMAKE_CURRENT_LIST_DIR}/test_crewshift.cpp DB GROUP tools LIBS corvane_crewshift_logic)
corvane_test(test_crewshift_window ${CMAKE_CURRENT_LIST_DIR}/test_crewshift_window.cpp DB GROUP tools LIBS corvane_tools_crewshift)
corvane_test(test_crewshift_import ${CMAKE_CURRENT_LIST_DIR}/test_crewshift_import.cpp DB GROUP tools LIBS corvane_crewshift_logic)
corvane_test(test_export_tools ${CMAKE_CURRENT_LIST_DIR}/test_export_tools.cpp DB GROUP tools LIBS corvane_tools_export)
# A clerk of the change register at a second workstation, and the test that
# runs two of them at once.
add_executable(corvane_crewshift_worker ${CMAKE_CURRENT_LIST_DIR}/crewshift_worker.cpp)
target_link_libraries(corvane_crewshift_worker PRIVATE corvane_testsupport_core corvane_crewshift_logic)
target_precompile_headers(corvane_crewshift_worker REUSE_FROM corvane_testsupport_core)
corvane_test(test_crewshift_clerks ${CMAKE_CURRENT_LIST_DIR}/test_crewshift_clerks.cpp DB GROUP tools LIBS corvane_crewshift_logic)
add_dependencies(corvane_tests_tools corvane_crewshift_worker)
