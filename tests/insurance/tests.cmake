corvane_test(test_fee_rule ${CMAKE_CURRENT_LIST_DIR}/test_fee_rule.cpp)
corvane_test(test_insure_kinds ${CMAKE_CURRENT_LIST_DIR}/test_insure_kinds.cpp DB)
corvane_test(test_insure_dicts ${CMAKE_CURRENT_LIST_DIR}/test_insure_dicts.cpp DB)
corvane_test(test_person_insure ${CMAKE_CURRENT_LIST_DIR}/test_person_insure.cpp DB)
