corvane_test(test_contract_term ${CMAKE_CURRENT_LIST_DIR}/test_contract_term.cpp GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_client_company ${CMAKE_CURRENT_LIST_DIR}/test_client_company.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_client_windows ${CMAKE_CURRENT_LIST_DIR}/test_client_windows.cpp DB GROUP clients_windows)
corvane_test(test_person_identity ${CMAKE_CURRENT_LIST_DIR}/test_person_identity.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_person_store ${CMAKE_CURRENT_LIST_DIR}/test_person_store.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_person_details ${CMAKE_CURRENT_LIST_DIR}/test_person_details.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_person_windows ${CMAKE_CURRENT_LIST_DIR}/test_person_windows.cpp DB GROUP clients_windows)
corvane_test(test_life_events ${CMAKE_CURRENT_LIST_DIR}/test_life_events.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_import_map ${CMAKE_CURRENT_LIST_DIR}/test_import_map.cpp GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_import_maps ${CMAKE_CURRENT_LIST_DIR}/test_import_maps.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_person_flow ${CMAKE_CURRENT_LIST_DIR}/test_person_flow.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_personal_clients ${CMAKE_CURRENT_LIST_DIR}/test_personal_clients.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_personal_windows ${CMAKE_CURRENT_LIST_DIR}/test_personal_windows.cpp DB GROUP clients_windows)
corvane_test(test_life_event_windows ${CMAKE_CURRENT_LIST_DIR}/test_life_event_windows.cpp DB GROUP clients_windows)
corvane_test(test_person_import ${CMAKE_CURRENT_LIST_DIR}/test_person_import.cpp DB GROUP clients_windows)
# Damaged import files through the reader and the person import. It links only
# the layers the import needs, so that the sanitizer build (CORVANE_SANITIZE)
# makes it quickly.
add_executable(test_person_import_fuzz ${CMAKE_CURRENT_LIST_DIR}/test_person_import_fuzz.cpp
               ${CMAKE_SOURCE_DIR}/src/clients/windows/import_sheet.cpp
               ${CMAKE_SOURCE_DIR}/src/forms/sheets/import_book.cpp)
target_link_libraries(test_person_import_fuzz PRIVATE corvane_clients_logic corvane_insurance_logic corvane_platform
                      corvane_test_paths corvane_test_checks Qt6::Test)
add_test(NAME test_person_import_fuzz COMMAND test_person_import_fuzz)
set_tests_properties(test_person_import_fuzz PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS unit)
corvane_test(test_person_import_window ${CMAKE_CURRENT_LIST_DIR}/test_person_import_window.cpp DB GROUP clients_windows)
corvane_test(test_data_imports ${CMAKE_CURRENT_LIST_DIR}/test_data_imports.cpp DB GROUP clients_logic LIBS corvane_clients_logic corvane_platform)
corvane_test(test_data_import_windows ${CMAKE_CURRENT_LIST_DIR}/test_data_import_windows.cpp DB GROUP clients_windows)
corvane_test(test_letters ${CMAKE_CURRENT_LIST_DIR}/test_letters.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_demands ${CMAKE_CURRENT_LIST_DIR}/test_demands.cpp DB GROUP clients_logic LIBS corvane_clients_logic)
corvane_test(test_letter_windows ${CMAKE_CURRENT_LIST_DIR}/test_letter_windows.cpp DB GROUP clients_windows)
corvane_test(test_entry_screens ${CMAKE_CURRENT_LIST_DIR}/test_entry_screens.cpp DB)
# A clerk who stores new persons through one of the steps that do, at a
# second workstation, and the test that runs two of them at once.
add_executable(corvane_person_worker ${CMAKE_CURRENT_LIST_DIR}/person_worker.cpp)
target_link_libraries(corvane_person_worker PRIVATE corvane_testsupport_core corvane_clients_logic corvane_recruitment_logic
                      corvane_crewshift_logic)
target_precompile_headers(corvane_person_worker REUSE_FROM corvane_testsupport_core)
corvane_test(test_person_clerks ${CMAKE_CURRENT_LIST_DIR}/test_person_clerks.cpp DB LIBS corvane_clients_logic)
add_dependencies(test_person_clerks corvane_person_worker)
# A clerk who works on client companies and service types at a second
# workstation, and the test that runs two of them at once.
add_executable(corvane_client_worker ${CMAKE_CURRENT_LIST_DIR}/client_worker.cpp)
target_link_libraries(corvane_client_worker PRIVATE corvane_testsupport_core corvane_clients_logic)
target_precompile_headers(corvane_client_worker REUSE_FROM corvane_testsupport_core)
corvane_test(test_client_clerks ${CMAKE_CURRENT_LIST_DIR}/test_client_clerks.cpp DB LIBS corvane_clients_logic)
add_dependencies(test_client_clerks corvane_client_worker)
