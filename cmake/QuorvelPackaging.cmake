# The install layout and the two packages made from it.
#
#   bin/quorvel                                   link to ../lib/quorvel/quorvel (PATH finds the program here)
#   lib/quorvel/                                  the program tree: an update swaps this folder as a whole
#     quorvel                                     the real executable; its path never changes, so the login item,
#                                                 the browser connector and the search item keep a valid Exec
#     quorvel-info.json                           {"QuorvelInstallKind": "prefix" | "package"}
#     resources/AppIcons/                         the application icons the program reads
#     resources/Workbench/                        the six background pictures of the workbench
#     resources/quorvel-autostart.desktop         the login item's template, shipped for validation
#   share/applications/quorvel.desktop            the menu entry (it is also the search item of an install)
#   share/icons/hicolor/<N>x<N>/apps/quorvel.png  drawn at build time from desk.svg; scalable/apps/quorvel.svg
#   share/metainfo/local.quorvel.darireri.metainfo.xml
#
# `cmake --install build/release --prefix ~/.local` and the .tar.gz install the "prefix" kind; the .deb (prefix
# /usr) the "package" kind and its copyright file. Each kind is a component of its own; the .deb's is left out of a
# plain install, and packaging/CPackProjectConfig.cmake.in chooses the kind for each generator.

# Bumped together with the project version: the metainfo's release date.
set(QUORVEL_RELEASE_DATE "2026-12-19")

# `ninja install` and CPack's install step must not rebuild the whole tree (tests, benchmarks): they install what
# the build made. scripts/package.sh builds the installed targets first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QUORVEL_PACKAGING_SOURCE "${PROJECT_SOURCE_DIR}/packaging")
set(QUORVEL_PACKAGING_BINARY "${PROJECT_BINARY_DIR}/packaging")
set(QUORVEL_APP_ICON_SOURCE "${PROJECT_SOURCE_DIR}/QuorvelDarireri/Resources/AppIcons")
set(QUORVEL_PROGRAM_TREE "lib/quorvel")

configure_file("${QUORVEL_PACKAGING_SOURCE}/quorvel.desktop.in" "${QUORVEL_PACKAGING_BINARY}/quorvel.desktop" @ONLY)
configure_file("${QUORVEL_PACKAGING_SOURCE}/local.quorvel.darireri.metainfo.xml.in"
    "${QUORVEL_PACKAGING_BINARY}/local.quorvel.darireri.metainfo.xml" @ONLY)
# The update channel of an installed program: the signed feed's address and its Ed25519 public key (32 bytes in
# Base64), and the release pages its notes may link to. Left empty, an install has no update channel and never looks
# for updates; a build tree never has one. The build number is the installed program's "CFBundleVersion", the one
# a feed's builds are compared with.
set(QUORVEL_UPDATE_FEED "" CACHE STRING "HTTPS address of the signed update feed (empty: no update channel)")
set(QUORVEL_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 Ed25519 public key that signs the update feed")
set(QUORVEL_UPDATE_RELEASE_PAGES "github.com/vintrope/Quorvel/releases" CACHE STRING
    "Release pages (host/path; a leading www. allowed with +) that update notes may link to")
set(QUORVEL_BUILD_NUMBER "1" CACHE STRING "The installed program's build number (dot-separated decimal numbers)")
set(quorvel_info_channel
    "\"CFBundleShortVersionString\": \"${PROJECT_VERSION}\", \"CFBundleVersion\": \"${QUORVEL_BUILD_NUMBER}\"")
if(QUORVEL_UPDATE_FEED AND QUORVEL_UPDATE_PUBLIC_KEY)
    set(pages "")
    foreach(page IN LISTS QUORVEL_UPDATE_RELEASE_PAGES)
        set(www false)
        if(page MATCHES "^\\+")
            set(www true)
            string(SUBSTRING "${page}" 1 -1 page)
        endif()
        string(FIND "${page}" "/" slash)
        string(SUBSTRING "${page}" 0 ${slash} host)
        string(SUBSTRING "${page}" ${slash} -1 path)
        if(pages)
            string(APPEND pages ", ")
        endif()
        string(APPEND pages "{\"host\": \"${host}\", \"path\": \"${path}\", \"alsoWithWww\": ${www}}")
    endforeach()
    string(APPEND quorvel_info_channel ", \"QuorvelUpdateFeed\": \"${QUORVEL_UPDATE_FEED}\""
        ", \"QuorvelUpdatePublicKey\": \"${QUORVEL_UPDATE_PUBLIC_KEY}\""
        ", \"QuorvelUpdateAutomaticChecks\": false, \"QuorvelUpdateAutomaticUpdating\": false"
        ", \"QuorvelUpdateAllowsAutomaticUpdates\": false, \"QuorvelUpdateVerifyBeforeExtraction\": true"
        ", \"QuorvelUpdateRequireSignedFeed\": true, \"QuorvelUpdateReleasePages\": [${pages}]")
endif()
file(WRITE "${QUORVEL_PACKAGING_BINARY}/prefix/quorvel-info.json"
    "{\"QuorvelInstallKind\": \"prefix\", ${quorvel_info_channel}}\n")
file(WRITE "${QUORVEL_PACKAGING_BINARY}/package/quorvel-info.json"
    "{\"QuorvelInstallKind\": \"package\", ${quorvel_info_channel}}\n")
file(MAKE_DIRECTORY "${QUORVEL_PACKAGING_BINARY}/bin")
file(CREATE_LINK "../${QUORVEL_PROGRAM_TREE}/quorvel" "${QUORVEL_PACKAGING_BINARY}/bin/quorvel" SYMBOLIC)

# The icon theme's sizes, drawn from the one SVG at build time.
set(QUORVEL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(QUORVEL_HICOLOR "${QUORVEL_PACKAGING_BINARY}/icons/hicolor")
set(icon_outputs "${QUORVEL_HICOLOR}/scalable/apps/quorvel.svg")
foreach(size IN LISTS QUORVEL_ICON_SIZES)
    list(APPEND icon_outputs "${QUORVEL_HICOLOR}/${size}x${size}/apps/quorvel.png")
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
    # A sanitizer build's tool would report Qt's process-lifetime caches as leaks and fail the build.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
        $<TARGET_FILE:quorvel-icon-render> render "${QUORVEL_APP_ICON_SOURCE}/desk.svg" "${QUORVEL_HICOLOR}"
        ${QUORVEL_ICON_SIZES}
    DEPENDS quorvel-icon-render "${QUORVEL_APP_ICON_SOURCE}/desk.svg"
    COMMENT "Drawing the icon theme files"
    VERBATIM)
add_custom_target(quorvel-icons ALL DEPENDS ${icon_outputs})
# Whoever builds the program builds what its install ships.
add_dependencies(quorvel quorvel-icons)

# Shared by both kinds.
install(FILES "${QUORVEL_PACKAGING_BINARY}/bin/quorvel" DESTINATION bin COMPONENT program)
install(TARGETS quorvel RUNTIME DESTINATION "${QUORVEL_PROGRAM_TREE}" COMPONENT program)
install(DIRECTORY "${QUORVEL_APP_ICON_SOURCE}/" DESTINATION "${QUORVEL_PROGRAM_TREE}/resources/AppIcons"
    COMPONENT program FILES_MATCHING PATTERN "*.png")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/QuorvelDarireri/Resources/Workbench/"
    DESTINATION "${QUORVEL_PROGRAM_TREE}/resources/Workbench" COMPONENT program FILES_MATCHING PATTERN "*.jpg")
# The IPRoyal connector the program installs and exports: read-only resources, copied out by the program itself.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/QuorvelDarireri/Resources/BrowserConnectors/IPRoyal/"
    DESTINATION "${QUORVEL_PROGRAM_TREE}/resources/BrowserConnectors/IPRoyal" COMPONENT program)
install(FILES "${QUORVEL_PACKAGING_SOURCE}/quorvel-autostart.desktop.in" DESTINATION "${QUORVEL_PROGRAM_TREE}/resources"
    RENAME quorvel-autostart.desktop COMPONENT program)
install(FILES "${QUORVEL_PACKAGING_BINARY}/quorvel.desktop" DESTINATION share/applications COMPONENT program)
install(FILES "${QUORVEL_PACKAGING_BINARY}/local.quorvel.darireri.metainfo.xml" DESTINATION share/metainfo
    COMPONENT program)
install(DIRECTORY "${QUORVEL_HICOLOR}" DESTINATION share/icons COMPONENT program)

# The install kinds.
install(FILES "${QUORVEL_PACKAGING_BINARY}/prefix/quorvel-info.json" DESTINATION "${QUORVEL_PROGRAM_TREE}"
    COMPONENT prefix-kind)
install(FILES "${QUORVEL_PACKAGING_BINARY}/package/quorvel-info.json" DESTINATION "${QUORVEL_PROGRAM_TREE}"
    COMPONENT package-kind EXCLUDE_FROM_ALL)
install(FILES "${QUORVEL_PACKAGING_SOURCE}/copyright" DESTINATION share/doc/quorvel COMPONENT package-kind
    EXCLUDE_FROM_ALL)

# CPack: `cpack -G DEB` and `cpack -G TGZ` in the build folder (scripts/package.sh runs both).
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keyboard launcher and desktop workbench")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time without linking it: the display plugins (X11 and Wayland) and picture plugins, the
# interface's fonts, and libsecret, which qtkeychain opens itself to reach the Secret Service that keeps the API keys.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, qt6-image-formats-plugins, fonts-noto-cjk, fonts-arphic-ukai, fonts-material-design-icons-iconfont, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "evolution-data-server, gnome-keyring")
# The summary line comes first by itself; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvel opens applications, folders, websites and commands from 38 bound keys, and keeps a workbench of pages beside them.")

# The .tar.gz unpacks into a prefix: no top folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

set(QUORVEL_CPACK_BUILD_DIR "${PROJECT_BINARY_DIR}")
configure_file("${QUORVEL_PACKAGING_SOURCE}/CPackProjectConfig.cmake.in"
    "${QUORVEL_PACKAGING_BINARY}/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${QUORVEL_PACKAGING_BINARY}/CPackProjectConfig.cmake")
set(CPACK_GENERATOR "DEB;TGZ")
include(CPack)
