# The tools around the machine: memory window, About box, replication dialog,
# help window and the built-in help file.
set(CMAKE_AUTORCC ON)
add_library(tm_tools_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help/help.qrc
)
set_target_properties(tm_tools_ui PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(tm_tools_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tm_tools_ui PUBLIC tm_core Qt6::Widgets)
