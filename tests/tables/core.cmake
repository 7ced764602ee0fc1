# Tests of the event tables core: database, catalogue, statements, cells, sort, locate, selection.
find_package(SQLite3 REQUIRED)
qel_test(tables_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/event_database_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/table_catalogue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/table_cells_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/event_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/generated_database_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_data_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/local_columns_test.cpp
  LIBS tables SQLite::SQLite3)
