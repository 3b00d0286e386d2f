corvane_test(test_contract_term ${CMAKE_CURRENT_LIST_DIR}/test_contract_term.cpp)
corvane_test(test_client_company ${CMAKE_CURRENT_LIST_DIR}/test_client_company.cpp DB)
corvane_test(test_client_windows ${CMAKE_CURRENT_LIST_DIR}/test_client_windows.cpp DB)
corvane_test(test_person_identity ${CMAKE_CURRENT_LIST_DIR}/test_person_identity.cpp DB)
corvane_test(test_person_store ${CMAKE_CURRENT_LIST_DIR}/test_person_store.cpp DB)
corvane_test(test_person_windows ${CMAKE_CURRENT_LIST_DIR}/test_person_windows.cpp DB)
corvane_test(test_life_events ${CMAKE_CURRENT_LIST_DIR}/test_life_events.cpp DB)
corvane_test(test_import_map ${CMAKE_CURRENT_LIST_DIR}/test_import_map.cpp)
corvane_test(test_import_maps ${CMAKE_CURRENT_LIST_DIR}/test_import_maps.cpp DB)
corvane_test(test_person_import ${CMAKE_CURRENT_LIST_DIR}/test_person_import.cpp DB)
target_compile_definitions(test_person_import PRIVATE SHEETS_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/sheets")
# Damaged import files through the reader and the person import. It links only
# the layers the import needs, so that the sanitizer build (CORVANE_SANITIZE)
# makes it quickly.
add_executable(test_person_import_fuzz ${CMAKE_CURRENT_LIST_DIR}/test_person_import_fuzz.cpp
               ${CMAKE_SOURCE_DIR}/src/clients/windows/import_sheet.cpp)
target_link_libraries(test_person_import_fuzz PRIVATE corvane_clients_logic corvane_insurance_logic corvane_platform
                      Qt6::Test)
target_compile_definitions(test_person_import_fuzz PRIVATE SHEETS_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/sheets")
add_test(NAME test_person_import_fuzz COMMAND test_person_import_fuzz)
set_tests_properties(test_person_import_fuzz PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS unit)
corvane_test(test_person_import_window ${CMAKE_CURRENT_LIST_DIR}/test_person_import_window.cpp DB)
target_compile_definitions(test_person_import_window PRIVATE SHEETS_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/sheets")
