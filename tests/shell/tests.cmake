corvane_test(test_schema ${CMAKE_CURRENT_LIST_DIR}/test_schema.cpp DB GROUP shell)
corvane_test(test_schema_upgrade ${CMAKE_CURRENT_LIST_DIR}/test_schema_upgrade.cpp DB GROUP shell)
add_dependencies(test_schema_upgrade corvane_db_worker)
# its starts wait out a schema lock held longer than their busy wait, four times
set_tests_properties(test_schema_upgrade PROPERTIES TIMEOUT 600)
corvane_test(test_catalog ${CMAKE_CURRENT_LIST_DIR}/test_catalog.cpp DB GROUP shell)
corvane_test(test_dispatcher_contract ${CMAKE_CURRENT_LIST_DIR}/test_dispatcher_contract.cpp DB GROUP shell)
corvane_test(test_module_keys ${CMAKE_CURRENT_LIST_DIR}/test_module_keys.cpp GROUP shell)
corvane_test(test_alerts ${CMAKE_CURRENT_LIST_DIR}/test_alerts.cpp DB GROUP shell)
corvane_test(test_main_window ${CMAKE_CURRENT_LIST_DIR}/test_main_window.cpp DB GROUP shell)
corvane_test(test_screens ${CMAKE_CURRENT_LIST_DIR}/test_screens.cpp DB GROUP shell)
corvane_test(test_menu_keys ${CMAKE_CURRENT_LIST_DIR}/test_menu_keys.cpp DB)
corvane_test(test_archive_walk ${CMAKE_CURRENT_LIST_DIR}/test_archive_walk.cpp DB GROUP shell)
corvane_test(test_busy_steps ${CMAKE_CURRENT_LIST_DIR}/test_busy_steps.cpp DB GROUP shell)
corvane_test(test_typed_sweep ${CMAKE_CURRENT_LIST_DIR}/test_typed_sweep.cpp DB GROUP shell)
# the sweep over every window runs in parts, each its own test, started
# first (COST) so that they run beside the rest rather than after it
set(corvane_sweep_parts 4)
set_property(TEST test_typed_sweep APPEND PROPERTY ENVIRONMENT "CORVANE_SWEEP_PART=1/${corvane_sweep_parts}")
# each part takes a minute or two alone; room for a loaded machine of two cores
set_tests_properties(test_typed_sweep PROPERTIES TIMEOUT 900 COST 30)
foreach(part RANGE 2 ${corvane_sweep_parts})
  add_test(NAME test_typed_sweep_${part} COMMAND corvane_tests_shell test_typed_sweep)
  set_tests_properties(test_typed_sweep_${part} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVANE_TEST_PG_TEMPLATE=${CORVANE_PG_TEMPLATE};CORVANE_SWEEP_PART=${part}/${corvane_sweep_parts}"
    LABELS db FIXTURES_REQUIRED corvane_pg_template TIMEOUT 900 COST 30)
endforeach()
