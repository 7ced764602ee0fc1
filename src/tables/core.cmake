# Sources of the event tables core: database, catalogue, one table's state and cells.
list(APPEND TABLES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/table_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_cells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eclipse_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_columns.cpp
)
