corvane_test(test_list_form ${CMAKE_CURRENT_LIST_DIR}/test_list_form.cpp DB)
corvane_test(test_grid_services ${CMAKE_CURRENT_LIST_DIR}/test_grid_services.cpp DB)
corvane_test(test_field_binding ${CMAKE_CURRENT_LIST_DIR}/test_field_binding.cpp DB)
corvane_test(test_grid_edits ${CMAKE_CURRENT_LIST_DIR}/test_grid_edits.cpp DB)
