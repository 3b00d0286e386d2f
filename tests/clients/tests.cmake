corvane_test(test_contract_term ${CMAKE_CURRENT_LIST_DIR}/test_contract_term.cpp)
corvane_test(test_person_identity ${CMAKE_CURRENT_LIST_DIR}/test_person_identity.cpp DB)
corvane_test(test_person_store ${CMAKE_CURRENT_LIST_DIR}/test_person_store.cpp DB)
