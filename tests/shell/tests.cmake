corvane_test(test_schema ${CMAKE_CURRENT_LIST_DIR}/test_schema.cpp DB)
corvane_test(test_schema_upgrade ${CMAKE_CURRENT_LIST_DIR}/test_schema_upgrade.cpp DB)
target_compile_definitions(test_schema_upgrade PRIVATE CORVANE_SCHEMA_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../data/schema")
