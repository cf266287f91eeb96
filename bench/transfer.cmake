# The serial transfer's command-line program: the option records a profile gives, and
# opening a profile's port with the real serial layer. No window.
quarn_bench(transfer_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp
    LIBS quarn_transfer Qt6::Widgets Qt6::Core)
