# Sources of vistrel_core_outer, the application's compiled share of the core.

# Folders of their own.
file(GLOB VISTREL_CORE_OUTER_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/files/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/json/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/macos/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/time/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/viewmanagement/*.cpp)

# Files in folders shared with the core's templates.
list(APPEND VISTREL_CORE_OUTER_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.TimeSpan.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.DateTime.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Uri.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Text.Encoding.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Net.Http.HttpResponseMessage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Net.Http.HttpClientHandler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Environment.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.IO.Path.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/XSystem.Guid.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Convert.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/system/System.Security.Cryptography.ProtectedData.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/text/Base64.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/text/Translate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/qt/OpenUrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/qt/ImageDataQImage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/logging/QtMessageLogger.cpp)

# The X11 side of the window functions.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VISTREL_CORE_OUTER_XCB REQUIRED IMPORTED_TARGET xcb)

# The hosts of the web-service endpoints (each can be replaced at run time by an environment
# variable of the same name). The defaults name no real host: a build for a deployment sets them.
set(VISTREL_HOST_PRODUCTION_API "https://api.vistrel.invalid" CACHE STRING "Production API host of the web services")
set(VISTREL_HOST_SANDBOX_API "https://api-sandbox.vistrel.invalid" CACHE STRING "Sandbox API host of the web services")
set(VISTREL_HOST_LOCAL "https://127.0.0.1" CACHE STRING "The developer's own web services")
set(VISTREL_HOST_LOCAL_PORT_BASE "5001" CACHE STRING "First port of the developer's own web services")
set(VISTREL_HOST_FIRST_STEPS "https://firststeps.vistrel.invalid" CACHE STRING "First-steps pages host")
set(VISTREL_HOST_ACCOUNT_PORTAL "https://account.vistrel.invalid" CACHE STRING "User account portal host")
set(VISTREL_HOST_ACCOUNT_PORTAL_SANDBOX "https://account-sandbox.vistrel.invalid" CACHE STRING "User account portal sandbox host")
set(VISTREL_HOST_LEGACY_API "http://legacy-api.vistrel.invalid" CACHE STRING "Older API host (plain HTTP)")

set(VISTREL_CORE_OUTER_DEFINITIONS
  VISTREL_HOST_PRODUCTION_API="${VISTREL_HOST_PRODUCTION_API}"
  VISTREL_HOST_SANDBOX_API="${VISTREL_HOST_SANDBOX_API}"
  VISTREL_HOST_LOCAL="${VISTREL_HOST_LOCAL}"
  VISTREL_HOST_LOCAL_PORT_BASE=${VISTREL_HOST_LOCAL_PORT_BASE}
  VISTREL_HOST_FIRST_STEPS="${VISTREL_HOST_FIRST_STEPS}"
  VISTREL_HOST_ACCOUNT_PORTAL="${VISTREL_HOST_ACCOUNT_PORTAL}"
  VISTREL_HOST_ACCOUNT_PORTAL_SANDBOX="${VISTREL_HOST_ACCOUNT_PORTAL_SANDBOX}"
  VISTREL_HOST_LEGACY_API="${VISTREL_HOST_LEGACY_API}")
