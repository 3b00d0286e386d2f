# Source rules checked on every test run. A literal holding non-ASCII text is
# a QStringLiteral, never a Latin-1 string (which would hold the UTF-8 bytes
# as Latin-1 characters and never equal the text): the check reads src,
# tests and bench, and its own test shows that it finds each refused form.
find_package(Perl REQUIRED)
add_test(NAME source_latin1_literals
         COMMAND ${PERL_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-latin1-literals.pl ${CMAKE_SOURCE_DIR}/src
                 ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
add_test(NAME source_latin1_literals_sample
         COMMAND ${PERL_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-latin1-literals.pl --expect=6
                 ${CMAKE_CURRENT_LIST_DIR}/latin1_literals.sample)
set_tests_properties(source_latin1_literals source_latin1_literals_sample PROPERTIES LABELS unit)
