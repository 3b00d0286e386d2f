corvane_test(test_wage_calc ${CMAKE_CURRENT_LIST_DIR}/test_wage_calc.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_wage_changes ${CMAKE_CURRENT_LIST_DIR}/test_wage_changes.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_sds_windows ${CMAKE_CURRENT_LIST_DIR}/test_sds_windows.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
corvane_test(test_gz_xmsz ${CMAKE_CURRENT_LIST_DIR}/test_gz_xmsz.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
corvane_test(test_wage_posting ${CMAKE_CURRENT_LIST_DIR}/test_wage_posting.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_gz_update_windows ${CMAKE_CURRENT_LIST_DIR}/test_gz_update_windows.cpp DB)
corvane_test(test_wage_import ${CMAKE_CURRENT_LIST_DIR}/test_wage_import.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_gz_import_window ${CMAKE_CURRENT_LIST_DIR}/test_gz_import_window.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
corvane_test(test_wage_workbench ${CMAKE_CURRENT_LIST_DIR}/test_wage_workbench.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_gz_js ${CMAKE_CURRENT_LIST_DIR}/test_gz_js.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
# The wage import fuzz test: its own small database (SQLite) and only the
# layers the import needs, so that the sanitizer build makes it quickly.
add_executable(test_wage_import_fuzz ${CMAKE_CURRENT_LIST_DIR}/test_wage_import_fuzz.cpp
               ${CMAKE_SOURCE_DIR}/src/forms/sheets/import_book.cpp)
target_link_libraries(test_wage_import_fuzz PRIVATE corvane_wages_logic corvane_clients_logic corvane_accounts_logic
                      corvane_platform corvane_test_paths corvane_test_checks Qt6::Test)
add_test(NAME test_wage_import_fuzz COMMAND test_wage_import_fuzz)
set_tests_properties(test_wage_import_fuzz PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS unit)
target_compile_definitions(test_gz_js PRIVATE WAGE_LAYOUTS="${CMAKE_SOURCE_DIR}/src/wages/report")
corvane_test(test_fee_calc ${CMAKE_CURRENT_LIST_DIR}/test_fee_calc.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_cs_import ${CMAKE_CURRENT_LIST_DIR}/test_cs_import.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_cs_windows ${CMAKE_CURRENT_LIST_DIR}/test_cs_windows.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
target_compile_definitions(test_cs_windows PRIVATE WAGE_LAYOUTS="${CMAKE_SOURCE_DIR}/src/wages/report")
corvane_test(test_fee_approval ${CMAKE_CURRENT_LIST_DIR}/test_fee_approval.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_list_reversal ${CMAKE_CURRENT_LIST_DIR}/test_list_reversal.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_fee_windows ${CMAKE_CURRENT_LIST_DIR}/test_fee_windows.cpp DB)
corvane_test(test_bank_file ${CMAKE_CURRENT_LIST_DIR}/test_bank_file.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_wage_payment ${CMAKE_CURRENT_LIST_DIR}/test_wage_payment.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_gz_ff ${CMAKE_CURRENT_LIST_DIR}/test_gz_ff.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
target_compile_definitions(test_gz_ff PRIVATE WAGE_LAYOUTS="${CMAKE_SOURCE_DIR}/src/wages/report")
corvane_test(test_wage_queries ${CMAKE_CURRENT_LIST_DIR}/test_wage_queries.cpp DB GROUP wages_logic LIBS corvane_wages_logic)
corvane_test(test_wage_query_windows ${CMAKE_CURRENT_LIST_DIR}/test_wage_query_windows.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
target_compile_definitions(test_wage_query_windows PRIVATE WAGE_LAYOUTS="${CMAKE_SOURCE_DIR}/src/wages/report")
# Two clerks at two workstations (corvane_step_worker) on one list or client.
corvane_test(test_money_clerks ${CMAKE_CURRENT_LIST_DIR}/test_money_clerks.cpp DB LIBS corvane_wages_logic)
add_dependencies(test_money_clerks corvane_step_worker)
corvane_test(test_money_core_keys ${CMAKE_CURRENT_LIST_DIR}/test_money_core_keys.cpp DB GROUP shell)
# Two clerks at two workstations (corvane_step_worker) at the wage workbench.
corvane_test(test_bench_clerks ${CMAKE_CURRENT_LIST_DIR}/test_bench_clerks.cpp DB LIBS corvane_wages_logic)
add_dependencies(test_bench_clerks corvane_step_worker)
# The workbenches' grids over lists another clerk submitted or posted.
corvane_test(test_stale_list_grids ${CMAKE_CURRENT_LIST_DIR}/test_stale_list_grids.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
# The workbenches' typed cells across their steps, refusals and rows remade.
corvane_test(test_bench_typed_lists ${CMAKE_CURRENT_LIST_DIR}/test_bench_typed_lists.cpp DB GROUP wages_windows LIBS corvane_wages_windows)
