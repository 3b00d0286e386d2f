corvane_test(test_schema ${CMAKE_CURRENT_LIST_DIR}/test_schema.cpp DB)
