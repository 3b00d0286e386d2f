corvane_test(test_spreadsheet ${CMAKE_CURRENT_LIST_DIR}/test_spreadsheet.cpp)
target_compile_definitions(test_spreadsheet PRIVATE SHEETS_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/sheets")
