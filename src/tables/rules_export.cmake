# Dialog rules and export writers of the tables layer (see CMakeLists.txt beside this file).
list(APPEND TABLES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/export_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_writers.cpp
)
