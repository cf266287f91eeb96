# The view control's dispatch: AddMoveEx through IDispatch::Invoke by member number.
if(TARGET vektra_component)
    quarn_bench(vektra_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/vektra_bench.cpp
        LIBS vektra_component quarn_vktcontract benchmark::benchmark Qt6::Widgets)
endif()
