corvane_test(test_report_engine ${CMAKE_CURRENT_LIST_DIR}/test_report_engine.cpp)
corvane_test(test_report_print ${CMAKE_CURRENT_LIST_DIR}/test_report_print.cpp DB)
