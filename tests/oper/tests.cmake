corvane_test(test_gb2big5 ${CMAKE_CURRENT_LIST_DIR}/test_gb2big5.cpp)
corvane_test(test_help_launcher ${CMAKE_CURRENT_LIST_DIR}/test_help_launcher.cpp)
corvane_test(test_operator ${CMAKE_CURRENT_LIST_DIR}/test_operator.cpp DB)
corvane_test(test_records ${CMAKE_CURRENT_LIST_DIR}/test_records.cpp DB)
