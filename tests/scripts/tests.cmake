# The test support's shell scripts, with stand-ins for the programs they run.
add_test(NAME test_pg_cluster_script
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test_pg_cluster.sh ${CMAKE_SOURCE_DIR}/scripts/pg-cluster.sh)
set_tests_properties(test_pg_cluster_script PROPERTIES LABELS unit TIMEOUT 60)
