# Dialog rules and export writers of the tables layer (see CMakeLists.txt beside this file).
list(APPEND TABLES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/common_dialog_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_selection_dialog_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sort_dialog_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_dialog_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_kinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_snapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_writers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_provenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_range_text.cpp
)
