# Unity builds whose generated sources include the real ones by relative path.
#
# CMake's own UNITY_BUILD writes absolute paths into its batch files, so a checkout in another folder (CI's fresh
# clone) never hits the compiler cache filled by the working tree. These batches name each source relative to the
# batch file, and ccache rewrites every other absolute path below the checkout (see the top-level CMakeLists.txt),
# so the same tree compiles to the same cache keys wherever it lies.
#
# Sources are batched folder by folder, in name order, so an edit recompiles only the batch of its own area.
# A file that cannot share a translation unit sets the source property QUORVEL_NO_UNITY.

option(QUORVEL_UNITY "Compile sources in batches of about QUORVEL_UNITY_BATCH_SIZE files" ON)
# Every batch compiles again the inline code and templates its files share (Qt's, the standard library's, the JSON
# library's); two batches of 12 of one folder compiled as one took 25-30% less CPU time than apart, in the sanitizer
# build as in the optimized one. (A new name for the setting: a build folder configured when batches were 12 kept
# its cached 12, and its batches matched no fresh clone's, so a clone found nothing of that folder in the compiler
# cache.)
set(QUORVEL_UNITY_BATCH_SIZE 24 CACHE STRING "Sources per unity batch")

# quorvel_unity_build(target [BATCH n] [ACROSS_FOLDERS]): n overrides QUORVEL_UNITY_BATCH_SIZE for a target whose files are
# written to share a translation unit (the test files each keep their helpers in a namespace of their own);
# ACROSS_FOLDERS fills each batch in name order whatever folder its files lie in, for a target of a file or two per
# folder.
function(quorvel_unity_build target)
    if(NOT QUORVEL_UNITY)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 UNITY "ACROSS_FOLDERS" "BATCH" "")
    set(batch_size ${QUORVEL_UNITY_BATCH_SIZE})
    if(UNITY_BATCH)
        set(batch_size ${UNITY_BATCH})
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
    file(MAKE_DIRECTORY "${batch_dir}")

    set(by_folder "")
    set(eligible "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
            continue()
        endif()
        get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        get_source_file_property(alone "${absolute}" QUORVEL_NO_UNITY)
        get_source_file_property(generated "${absolute}" GENERATED)
        if(alone OR generated)
            continue()
        endif()
        list(APPEND eligible "${absolute}")
    endforeach()
    list(SORT eligible)

    set(batches "")
    set(batch "")
    set(batch_folder "")
    set(index 0)
    set(written "")
    foreach(absolute IN LISTS eligible ITEMS "<end>")
        if(absolute STREQUAL "<end>")
            set(folder "<end>")
        elseif(UNITY_ACROSS_FOLDERS)
            set(folder "")
        else()
            get_filename_component(folder "${absolute}" DIRECTORY)
        endif()
        list(LENGTH batch count)
        if(count GREATER 0 AND (count EQUAL batch_size OR NOT folder STREQUAL batch_folder))
            if(count EQUAL 1)
                # A batch of one is the file itself.
                list(REMOVE_ITEM eligible ${batch})
            else()
                set(file "${batch_dir}/${target}_${index}.cpp")
                set(text "// Generated: one translation unit for several sources of ${target}.\n")
                foreach(member IN LISTS batch)
                    file(RELATIVE_PATH relative "${batch_dir}" "${member}")
                    string(APPEND text "#include \"${relative}\"\n")
                endforeach()
                file(WRITE "${file}.new" "${text}")
                file(COPY_FILE "${file}.new" "${file}" ONLY_IF_DIFFERENT)
                file(REMOVE "${file}.new")
                list(APPEND batches "${file}")
                list(APPEND written "${target}_${index}.cpp")
                math(EXPR index "${index} + 1")
            endif()
            set(batch "")
        endif()
        if(NOT absolute STREQUAL "<end>")
            list(APPEND batch "${absolute}")
            set(batch_folder "${folder}")
        endif()
    endforeach()

    # Batches left from an earlier configuration would only confuse a reader of the build folder.
    file(GLOB stale "${batch_dir}/*.cpp")
    foreach(old IN LISTS stale)
        get_filename_component(name "${old}" NAME)
        if(NOT name IN_LIST written)
            file(REMOVE "${old}")
        endif()
    endforeach()

    if(batches)
        # The batched files stay in the target (editors still see them) but compile only through their batch.
        foreach(absolute IN LISTS eligible)
            set_source_files_properties("${absolute}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        endforeach()
        target_sources(${target} PRIVATE ${batches})
        # GCC takes the included sources for headers and warns about every class of an anonymous namespace that a
        # test derives from; in a batch of whole sources that is meaningless.
        set_source_files_properties(${batches} TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
        # A batch includes its members by path, so each must be rebuilt when a member changes; Ninja learns that
        # from the compiler's dependency output, as for any header.
    endif()
endfunction()

# Sources that keep a translation unit of their own: their file-local helpers share names with a neighbour's.
function(quorvel_unity_alone)
    foreach(source IN LISTS ARGN)
        get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        set_source_files_properties("${absolute}" PROPERTIES QUORVEL_NO_UNITY ON)
    endforeach()
endfunction()
