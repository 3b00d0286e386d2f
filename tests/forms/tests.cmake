corvane_test(test_list_form ${CMAKE_CURRENT_LIST_DIR}/test_list_form.cpp DB)
corvane_test(test_grid_services ${CMAKE_CURRENT_LIST_DIR}/test_grid_services.cpp DB)
corvane_test(test_date_edit ${CMAKE_CURRENT_LIST_DIR}/test_date_edit.cpp)
corvane_test(test_grid_display ${CMAKE_CURRENT_LIST_DIR}/test_grid_display.cpp DB)
