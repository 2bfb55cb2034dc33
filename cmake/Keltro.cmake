# Build helpers shared by every folder: one static library per top folder, one test program per library.

# Sources compiled on their own in a unity build, because a file-local name of theirs is also defined by a
# neighbour of the same batch (paths from the source root).
set(KELTRO_UNITY_ALONE
  data/Prefs.cpp
  devices/fiscal/PrinterFijiSDC.cpp
  devices/fiscal/SignedInvoiceTags.cpp
  devices/printing/BillConfig.cpp
  devices/printing/BillRender.cpp
  devices/printing/NPrinters.cpp
  devices/printing/RenderTicket.cpp
  foundation/controls/KeltroButtonUtils.cpp
  foundation/controls/KeltroPanel.cpp
  hotel/StayLists.cpp
  hotel/StayRes.cpp
  hotel/StayRoomCharges.cpp
  logic/OrderStock.cpp
  logic/OrderTags.cpp
  logic/TakePayment.cpp
  logic/Templates.cpp
  pos/catalog/ItemInventory.cpp
  pos/catalog/Items.cpp
  pos/orders/ChooseMenuItem.cpp
  pos/orders/ChooseMod.cpp
  pos/orders/ChooseWorker.cpp
  pos/orders/Order.cpp
  pos/orders/SplitOrder.cpp
  pos/setup/Shifts.cpp
  reports/documents/Reservation.cpp
  reports/engine/Report.cpp
  reports/engine/ViewReport.cpp
  reports/hotel/HotelDailySales.cpp
  reports/hotel/HotelLists.cpp
  tests/devices/CloseOrderTest.cpp
  tests/devices/InvoiceTest.cpp
  tests/devices/TakePaymentWindowTest.cpp
  tests/foundation/text/ConfigFileFormTest.cpp
  tests/foundation/text/TextHelpersTest.cpp
  tests/logic/AmountInWordsTest.cpp
  tests/logic/BillTagsTest.cpp
  tests/logic/InvChangeTest.cpp
  tests/logic/MoneyTextTest.cpp
  tests/logic/OrderStockTest.cpp
  tests/logic/OrderTagsTest.cpp
  tests/logic/OrderTotalsTest.cpp
  tests/logic/PoleMessagesTest.cpp
  tests/logic/TaxesTest.cpp
  tests/pos/WaiterRoadTest.cpp
  tests/shell/WorkersTest.cpp)

# Marks the sources of KELTRO_UNITY_ALONE in the calling folder's scope, where the target's sources live.
macro(keltro_unity_alone)
  foreach(f IN LISTS KELTRO_UNITY_ALONE)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endmacro()

# keltro_library(<name> LIBS <libs...>)
# A static library of every source below the current folder; headers are included as "folder/File.h".
function(keltro_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  keltro_unity_alone()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()

# keltro_test(<name> DIR <folder below tests/> LIBS <libs...>)
# One GoogleTest program per library; each test case becomes its own CTest test so that they run in parallel.
function(keltro_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.h)
  add_executable(${name} ${sources})
  keltro_unity_alone()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} keltro_testmain GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM keltro_testmain)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELTRO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;KELTRO_PROGRAM_DIR=${KELTRO_PROGRAM_DIR}${KELTRO_TEST_FIREBIRD_ENV}")
endfunction()
