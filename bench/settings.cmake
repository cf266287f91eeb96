# The settings runner: a load and save of a settings file as the settings dialog does it,
# without a window (roundtrip), and the numeric input box driven by key presses and pastes
# (numbox), and the settings dialog itself (dialog). Runs on Qt's offscreen platform.
quarn_bench(settings_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_bench/main.cpp
    LIBS quarn_settings quarn_mainwindow Qt6::Widgets)
# With documents (dialog --docs N) their views are the real control, linked in.
if(TARGET vektra_component)
    target_link_libraries(settings_bench PRIVATE vektra_component)
    target_compile_definitions(settings_bench PRIVATE QUARN_REAL_VIEW=1)
endif()
