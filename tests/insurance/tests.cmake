corvane_test(test_fee_rule ${CMAKE_CURRENT_LIST_DIR}/test_fee_rule.cpp)
corvane_test(test_prs_change ${CMAKE_CURRENT_LIST_DIR}/test_prs_change.cpp DB)
corvane_test(test_prs_change_windows ${CMAKE_CURRENT_LIST_DIR}/test_prs_change_windows.cpp DB)
corvane_test(test_change_import_query ${CMAKE_CURRENT_LIST_DIR}/test_change_import_query.cpp DB)
