# The payment order window's opening benchmark (not a test):
#   cmake --build <build> --target bench-payorder && <build>/bench/bench-payorder [PAYERS PAYEES ORDERS]
# See payorder-README.md. Build it in Release for figures worth comparing.
add_executable(bench-payorder ${CMAKE_CURRENT_LIST_DIR}/payorder_open.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchKit.h)
target_link_libraries(bench-payorder PRIVATE appshell payorder dblink server storage record toolkit Qt6::Widgets)
