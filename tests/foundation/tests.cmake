corvane_test(test_decimal ${CMAKE_CURRENT_LIST_DIR}/test_decimal.cpp GROUP foundation LIBS corvane_foundation)
corvane_test(test_cipher ${CMAKE_CURRENT_LIST_DIR}/test_cipher.cpp GROUP foundation LIBS corvane_foundation)
corvane_test(test_text_helpers ${CMAKE_CURRENT_LIST_DIR}/test_text_helpers.cpp GROUP foundation LIBS corvane_foundation)
corvane_test(test_data_module ${CMAKE_CURRENT_LIST_DIR}/test_data_module.cpp)
corvane_test(test_sql_helpers ${CMAKE_CURRENT_LIST_DIR}/test_sql_helpers.cpp DB GROUP foundation LIBS corvane_foundation)
corvane_test(test_numbering ${CMAKE_CURRENT_LIST_DIR}/test_numbering.cpp DB GROUP foundation LIBS corvane_foundation)

# A second workstation for the tests that run several processes on one database.
add_executable(corvane_db_worker ${CMAKE_CURRENT_LIST_DIR}/db_worker.cpp)
target_link_libraries(corvane_db_worker PRIVATE corvane_testsupport)
target_precompile_headers(corvane_db_worker REUSE_FROM corvane_testsupport_core)
corvane_test(test_concurrency ${CMAKE_CURRENT_LIST_DIR}/test_concurrency.cpp DB GROUP foundation LIBS corvane_foundation)
add_dependencies(test_concurrency corvane_db_worker)
# A widget include in a core-layer library stops the build.
add_library(layer_guard_probe OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/layer_guard_probe.cpp)
target_link_libraries(layer_guard_probe PRIVATE corvane_foundation)
target_include_directories(layer_guard_probe BEFORE PRIVATE ${CORVANE_LAYER_GUARD})
add_test(NAME layer_guard COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_guard_probe)
# It runs the build tool in the build folder: one at a time there.
set_tests_properties(layer_guard PROPERTIES LABELS unit RESOURCE_LOCK build_folder
                     PASS_REGULAR_EXPRESSION "not available in foundation and logic libraries")
corvane_test(test_bulk_write ${CMAKE_CURRENT_LIST_DIR}/test_bulk_write.cpp DB GROUP foundation LIBS corvane_foundation)
corvane_test(test_round_trips ${CMAKE_CURRENT_LIST_DIR}/test_round_trips.cpp DB GROUP foundation LIBS corvane_foundation)
corvane_test(test_gb2big5 ${CMAKE_CURRENT_LIST_DIR}/test_gb2big5.cpp GROUP foundation LIBS corvane_foundation)
corvane_test(test_help_launcher ${CMAKE_CURRENT_LIST_DIR}/test_help_launcher.cpp GROUP foundation LIBS corvane_foundation)
corvane_test(test_operator ${CMAKE_CURRENT_LIST_DIR}/test_operator.cpp DB GROUP foundation LIBS corvane_foundation corvane_platform)
corvane_test(test_records ${CMAKE_CURRENT_LIST_DIR}/test_records.cpp DB GROUP foundation LIBS corvane_foundation)
# A clerk at a second workstation for the tests that run one business step
# from several processes.
add_executable(corvane_step_worker ${CMAKE_CURRENT_LIST_DIR}/step_worker.cpp)
target_link_libraries(corvane_step_worker PRIVATE corvane_testsupport_core corvane_insurance_logic corvane_clients_logic
                      corvane_wages_logic corvane_insurance_month_logic corvane_system_logic)
target_precompile_headers(corvane_step_worker REUSE_FROM corvane_testsupport_core)
corvane_test(test_concurrent_steps ${CMAKE_CURRENT_LIST_DIR}/test_concurrent_steps.cpp DB LIBS corvane_clients_logic)
add_dependencies(test_concurrent_steps corvane_step_worker)
target_link_libraries(test_concurrent_steps PRIVATE corvane_clients_logic)
corvane_test(test_clerk_race ${CMAKE_CURRENT_LIST_DIR}/test_clerk_race.cpp GROUP foundation LIBS corvane_foundation)
corvane_test(test_tool_handoff ${CMAKE_CURRENT_LIST_DIR}/test_tool_handoff.cpp GROUP foundation LIBS corvane_foundation)
# What every writing step writes and under which keys, as the connection's
# observer sees it.
corvane_test(test_step_record ${CMAKE_CURRENT_LIST_DIR}/test_step_record.cpp DB
             LIBS corvane_wages_logic corvane_accounts_logic corvane_archives_logic corvane_clients_logic
                  corvane_recruitment_logic corvane_insurance_month_logic corvane_crewshift_logic)
corvane_test(test_row_check ${CMAKE_CURRENT_LIST_DIR}/test_row_check.cpp DB GROUP foundation LIBS corvane_foundation corvane_accounts_logic)
add_dependencies(test_row_check corvane_db_worker)
