# The payment order window's opening benchmark (not a test):
#   cmake --build <build> --target bench-payorder && <build>/bench/bench-payorder
# It generates 10,000 payers, 10,000 payees and 5,000 orders of the year in a
# temporary embedded database, then prints the time from creating the window to
# the end of its first activation and the process's peak memory. Build it in
# Release for figures worth comparing.
add_executable(bench-payorder ${CMAKE_CURRENT_LIST_DIR}/payorder_open.cpp)
target_link_libraries(bench-payorder PRIVATE payorder dblink server Qt6::Widgets)
