# The tools around the machine: memory window, About box, replication dialog,
# help window, the main window's tool handlers and the built-in help file.
set(tools_dir ${CMAKE_CURRENT_LIST_DIR})
if(TARGET tm_ui)
  target_sources(tm_ui PRIVATE
    ${tools_dir}/HelpWindow.cpp
    ${tools_dir}/Unit1Tools.cpp
    ${tools_dir}/Unit2.cpp
    ${tools_dir}/Unit3.cpp
    ${tools_dir}/Unit4.cpp
    ${tools_dir}/help/help.qrc
  )
else()
  # Until the main window is built: the windows that need none of it.
  add_library(tm_ui STATIC
    ${tools_dir}/HelpWindow.cpp
    ${tools_dir}/Unit3.cpp
    ${tools_dir}/help/help.qrc
  )
  set_target_properties(tm_ui PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(tm_ui PUBLIC ${tools_dir})
  target_link_libraries(tm_ui PUBLIC tm_core Qt6::Widgets)
endif()
