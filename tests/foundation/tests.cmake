corvane_test(test_decimal ${CMAKE_CURRENT_LIST_DIR}/test_decimal.cpp)
corvane_test(test_cipher ${CMAKE_CURRENT_LIST_DIR}/test_cipher.cpp)
corvane_test(test_text_helpers ${CMAKE_CURRENT_LIST_DIR}/test_text_helpers.cpp)
corvane_test(test_data_module ${CMAKE_CURRENT_LIST_DIR}/test_data_module.cpp)
corvane_test(test_sql_helpers ${CMAKE_CURRENT_LIST_DIR}/test_sql_helpers.cpp DB)
corvane_test(test_numbering ${CMAKE_CURRENT_LIST_DIR}/test_numbering.cpp DB)

# A second workstation for the tests that run several processes on one database.
add_executable(corvane_db_worker ${CMAKE_CURRENT_LIST_DIR}/db_worker.cpp)
target_link_libraries(corvane_db_worker PRIVATE corvane_testsupport)
target_precompile_headers(corvane_db_worker REUSE_FROM corvane_testsupport)
corvane_test(test_concurrency ${CMAKE_CURRENT_LIST_DIR}/test_concurrency.cpp DB)
target_compile_definitions(test_concurrency PRIVATE CORVANE_DB_WORKER="$<TARGET_FILE:corvane_db_worker>")
add_dependencies(test_concurrency corvane_db_worker)
