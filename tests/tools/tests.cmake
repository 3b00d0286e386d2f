corvane_test(test_receive_tools ${CMAKE_CURRENT_LIST_DIR}/test_receive_tools.cpp DB GROUP tools LIBS corvane_tools_receive)
target_compile_definitions(test_receive_tools PRIVATE RECV_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/recv")
corvane_test(test_tool_ticket ${CMAKE_CURRENT_LIST_DIR}/test_tool_ticket.cpp DB GROUP tools LIBS corvane_tools_receive)
corvane_test(test_export_tools ${CMAKE_CURRENT_LIST_DIR}/test_export_tools.cpp DB GROUP tools LIBS corvane_tools_export)
