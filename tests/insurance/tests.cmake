corvane_test(test_medical_affairs ${CMAKE_CURRENT_LIST_DIR}/test_medical_affairs.cpp DB)
corvane_test(test_medical_windows ${CMAKE_CURRENT_LIST_DIR}/test_medical_windows.cpp DB)
