corvane_test(test_report_engine ${CMAKE_CURRENT_LIST_DIR}/test_report_engine.cpp GROUP platform LIBS corvane_platform)
corvane_test(test_spreadsheet ${CMAKE_CURRENT_LIST_DIR}/test_spreadsheet.cpp GROUP platform LIBS corvane_platform)
# Damaged spreadsheet files through the readers and the sheet view: it links
# only the spreadsheet layer and the forms, so that the sanitizer build
# (CORVANE_SANITIZE) makes it quickly.
add_executable(test_sheet_fuzz ${CMAKE_CURRENT_LIST_DIR}/test_sheet_fuzz.cpp)
target_include_directories(test_sheet_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
target_link_libraries(test_sheet_fuzz PRIVATE corvane_forms corvane_test_paths corvane_test_checks Qt6::Test)
add_test(NAME test_sheet_fuzz COMMAND test_sheet_fuzz)
set_tests_properties(test_sheet_fuzz PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS unit)
# Damaged Paradox tables through the table layer: it links only the platform
# layer, so that the sanitizer build makes it quickly.
add_executable(test_paradox_file ${CMAKE_CURRENT_LIST_DIR}/test_paradox_file.cpp)
target_link_libraries(test_paradox_file PRIVATE corvane_platform corvane_test_checks Qt6::Test)
add_test(NAME test_paradox_file COMMAND test_paradox_file)
set_tests_properties(test_paradox_file PROPERTIES TIMEOUT 300 LABELS unit)
