# The tools around the machine: memory window, About box, replication dialog,
# help window, the main window's tool handlers and the built-in help file.
target_sources(tm_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1Tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help/help.qrc
)
