corvane_test(test_recruit_units ${CMAKE_CURRENT_LIST_DIR}/test_recruit_units.cpp DB GROUP recruitment_logic LIBS corvane_recruitment_logic)
corvane_test(test_recruit_windows ${CMAKE_CURRENT_LIST_DIR}/test_recruit_windows.cpp DB GROUP recruitment_windows)
