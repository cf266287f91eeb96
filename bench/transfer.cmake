# The serial transfer's command-line program: the option records a profile gives, opening a
# profile's port, and sending and receiving with the real send job, reception and serial
# layer. No window. bench/pty_peer.py is a machine on a pseudo-terminal to run it against.
quarn_bench(transfer_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp
    LIBS quarn_transfer Qt6::Widgets Qt6::Core)
