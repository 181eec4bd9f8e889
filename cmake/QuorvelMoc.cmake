# quorvel_fast_moc(target): runs AUTOMOC through cmake/QuorvelMoc.sh.in, which hides the system and Qt headers from moc.
function(quorvel_fast_moc target)
    get_target_property(real_moc Qt6::moc IMPORTED_LOCATION)
    if(NOT real_moc)
        return()
    endif()
    # Only the project's own folders: moc knows Qt's macros itself, and nothing in Qt's headers changes what it
    # generates for our classes, while reading them is most of its time.
    set(keep "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
    set(QUORVEL_REAL_MOC "${real_moc}")
    set(QUORVEL_MOC_KEEP "${keep}")
    set(wrapper "${PROJECT_BINARY_DIR}/quorvel-moc.sh")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/QuorvelMoc.sh.in" "${wrapper}" @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
endfunction()
