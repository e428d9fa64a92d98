# pq_test_https: the loopback HTTPS server of the network tests and benchmarks
# (cpp-httplib with OpenSSL, a test authority made at run time).
if(NOT TARGET pq_test_https AND TARGET pq_platform_net)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PQ_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib openssl)
  add_library(pq_test_https STATIC ${CMAKE_CURRENT_LIST_DIR}/loopback_https.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/loopback_https.h)
  target_include_directories(pq_test_https PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(pq_test_https PUBLIC PkgConfig::PQ_HTTPLIB Qt6::Core)
endif()
