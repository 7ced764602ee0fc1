# Tests of the dialog rules and the export writers (see CMakeLists.txt beside this file).
qel_test(tables_rules_export_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/export_writers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/export_kinds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/export_streaming_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/export_provenance_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/export_calendar_test.cpp
  LIBS tables)
